#pragma once
// What the game sets and reads about the screen: size, orientation, sleep time-out. The window
// backend applies these; headless runs just keep them.

namespace zb {

enum class Orientation { LandscapeLeft, LandscapeRight, Portrait };

inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

class Screen {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }

    // Seconds, kSleepNever, or kSleepSystemSetting.
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

  private:
    int width_ = 1280;
    int height_ = 720;
    Orientation orientation_ = Orientation::LandscapeLeft;
    int sleepTimeout_ = kSleepSystemSetting;
};

}  // namespace zb
