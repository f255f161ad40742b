/*
 * Guards a single holder field: each change first checks the current holder, and None is refused
 * as an advert.
 */
#include "plugin/constants/FullScreenAdSlot.h"

namespace plugin {

bool FullScreenAdSlot::take(FullScreenAd ad) {
  if (ad == FullScreenAd::None || !isFree()) return false;
  holder_ = ad;
  return true;
}

bool FullScreenAdSlot::handOver(FullScreenAd from, FullScreenAd to) {
  if (from == FullScreenAd::None || to == FullScreenAd::None || holder_ != from) return false;
  holder_ = to;
  return true;
}

void FullScreenAdSlot::release(FullScreenAd ad) {
  // After a hand-over, a late release by the former holder changes nothing.
  if (ad != FullScreenAd::None && holder_ == ad) holder_ = FullScreenAd::None;
}

}  // namespace plugin
