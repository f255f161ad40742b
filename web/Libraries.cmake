# The browser build's libraries: SDL2, SDL2_ttf, SDL2_mixer, Bullet and SQLite built for WebAssembly by
# scripts/web-deps.sh, and the header-only ones copied beside them. This file gives the engine the same
# targets its native build finds, so engine/CMakeLists.txt reads alike for both.
set(LONGARM_WEB_PREFIX "" CACHE PATH "The folder scripts/web-deps.sh printed")
if(NOT LONGARM_WEB_PREFIX OR NOT EXISTS "${LONGARM_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "The browser build needs the web libraries: pass -DLONGARM_WEB_PREFIX=$(scripts/web-deps.sh) "
                      "(scripts/web.sh does it)")
endif()
# Only that folder and emscripten's own system root are searched: no host header may reach the compiler.
list(PREPEND CMAKE_FIND_ROOT_PATH "${LONGARM_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${LONGARM_WEB_PREFIX}")

# Header-only libraries: small package files of our own, found where the native build finds the
# system's.
set(web_packages "${CMAKE_BINARY_DIR}/web-packages")
set(web_include "${LONGARM_WEB_PREFIX}/include")
function(web_header_package name target)
  file(WRITE "${web_packages}/${name}/${name}Config.cmake"
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${web_include}\" ${ARGN})\n"
       "endif()\n")
  set(${name}_DIR "${web_packages}/${name}" CACHE PATH "" FORCE)
endfunction()
web_header_package(glm glm::glm)
web_header_package(nlohmann_json nlohmann_json::nlohmann_json)
# fmt in its header-only form: nothing to build for the web.
web_header_package(fmt fmt::fmt INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
file(WRITE "${web_packages}/nlohmann_json/nlohmann_jsonConfigVersion.cmake"
     "set(PACKAGE_VERSION 3.11)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")

# emscripten's system root has an SDL2 package of its own that fetches SDL from the internet: ours first.
foreach(package SDL2 SDL2_ttf SDL2_mixer)
  set(${package}_DIR "${LONGARM_WEB_PREFIX}/lib/cmake/${package}" CACHE PATH "" FORCE)
endforeach()
# The static SDL libraries go by their -static names; the engine links the plain ones.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
foreach(lib SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib})
    add_library(${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib} INTERFACE ${lib}-static)
  endif()
endforeach()

# GL is WebGL 2 (OpenGL ES 3.0) from emscripten itself; the stand-ins in web/compat let the renderer's
# includes and coroutines read as they do natively.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE "${CMAKE_CURRENT_LIST_DIR}/compat")
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
add_library(OpenGL::EGL INTERFACE IMPORTED)
# Every library compiled for the web sees the coroutine stand-in and can throw and catch.
include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/compat")
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
