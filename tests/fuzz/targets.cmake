# Fuzz targets. Normally each is built with a small driver that replays its corpus (the shipped files
# of its kind and the seeds beside it) as a test. With -DLONGARM_FUZZ=ON (clang, see
# tests/fuzz/run_fuzz.sh) they are libFuzzer binaries instead.
option(LONGARM_FUZZ "Build the fuzz targets as libFuzzer binaries (clang) instead of corpus replays" OFF)
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})

if(LONGARM_FUZZ)
  # Coverage for libFuzzer in every library. clang 14 cannot instrument coroutines for coverage
  # together with the address sanitizer ("cannot represent a difference across sections"), so the
  # few files with coroutines run sanitized but without coverage.
  foreach(lib engine services plugin game appcore)
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(lib_dir ${lib} SOURCE_DIR)
    get_target_property(lib_sources ${lib} SOURCES)
    foreach(src ${lib_sources})
      if(NOT IS_ABSOLUTE ${src})
        set(src ${lib_dir}/${src})
      endif()
      file(STRINGS ${src} coroutine REGEX "co_await|co_return|co_yield" LIMIT_COUNT 1)
      if(NOT coroutine)
        set_source_files_properties(${src} TARGET_DIRECTORY ${lib} PROPERTIES COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endforeach()
endif()

function(longarm_fuzz_target name source link)
  set(exe fuzz_${name})
  if(LONGARM_FUZZ)
    add_executable(${exe} ${source})
    target_compile_options(${exe} PRIVATE -fsanitize=fuzzer)
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${exe} ${source} ${fuzz_dir}/driver/ReplayMain.cpp)
    add_test(NAME fuzz_replay_${name} COMMAND ${exe} ${ARGN})
    set_tests_properties(fuzz_replay_${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;EGL_PLATFORM=surfaceless")
  endif()
  target_link_libraries(${exe} PRIVATE ${link})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${exe} PRIVATE LONGARM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

set(content ${PROJECT_SOURCE_DIR}/content)
longarm_fuzz_target(content ${fuzz_dir}/targets/ContentFuzz.cpp appcore
  ${content}/templates ${content}/scenes ${content}/animations ${content}/animators ${content}/materials
  ${fuzz_dir}/corpus/content)
longarm_fuzz_target(settings ${fuzz_dir}/targets/SettingsFuzz.cpp appcore ${content}/settings ${fuzz_dir}/corpus/settings)
longarm_fuzz_target(level_number ${fuzz_dir}/targets/LevelNumberFuzz.cpp appcore ${fuzz_dir}/corpus/level-number)
longarm_fuzz_target(scenario ${fuzz_dir}/targets/ScenarioFuzz.cpp appcore ${PROJECT_SOURCE_DIR}/scenarios
  ${fuzz_dir}/corpus/scenario)
set(analytics_fuzz ${PROJECT_SOURCE_DIR}/tests/analytics/fuzz)
longarm_fuzz_target(device_settings ${analytics_fuzz}/DeviceSettingsFuzz.cpp plugin ${analytics_fuzz}/corpus/device)
longarm_fuzz_target(remote_values ${analytics_fuzz}/RemoteValuesFuzz.cpp plugin ${analytics_fuzz}/corpus/remote)
