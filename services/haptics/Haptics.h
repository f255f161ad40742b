#pragma once
// The haptics facility: a short "pop" vibration pulse where the device can vibrate, nothing elsewhere.

namespace services {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void initialize() = 0;
  virtual void pop() = 0;
  // The player's vibration setting: while off, pulses do nothing.
  virtual void setEnabled(bool enabled) = 0;
};

}  // namespace services
