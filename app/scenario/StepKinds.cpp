/*
 * Builds one shared table of step kinds on first use and finds the kind for a scenario line by
 * trying each keyword and keeping the longest that fits.
 */
#include "app/scenario/StepKinds.h"

#include <cassert>

namespace app::scenario {

namespace {
// The words of a keyword or line prefix, compared one by one.
bool startsWithWords(std::string_view line, std::string_view keyword, std::string_view& rest) {
  if (line.substr(0, keyword.size()) != keyword) return false;
  // The keyword has to end at a space, a tab or the end of the line, so "wait" does not match
  // "waiting".
  if (line.size() > keyword.size() && line[keyword.size()] != ' ' && line[keyword.size()] != '\t') return false;
  rest = line.substr(keyword.size());
  return true;
}
}  // namespace

void StepKinds::add(StepKind kind) {
  for ([[maybe_unused]] const StepKind& k : kinds_)
    assert(k.keyword != kind.keyword && "a step kind with this keyword exists");
  kinds_.push_back(std::move(kind));
}

const StepKind* StepKinds::match(std::string_view line, std::string_view& rest) const {
  const StepKind* best = nullptr;
  for (const StepKind& k : kinds_) {
    std::string_view r;
    // A longer keyword wins whatever the order of adding; `rest` changes only with a better match
    // and stays untouched when none fits.
    if (startsWithWords(line, k.keyword, r) && (!best || k.keyword.size() > best->keyword.size())) {
      best = &k;
      rest = r;
    }
  }
  return best;
}

const StepKinds& StepKinds::standard() {
  static const StepKinds kinds = [] {
    StepKinds k;
    addOptionSteps(k);
    addStateSteps(k);
    addDriveSteps(k);
    addCheckSteps(k);
    addFieldSteps(k);
    addSceneSteps(k);
    addCountSteps(k);
    addReplaySteps(k);
    addAdmobSteps(k);
    addLongRunSteps(k);
    return k;
  }();
  return kinds;
}

}  // namespace app::scenario
