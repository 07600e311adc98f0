#pragma once
#include "platform/screen_model.hpp"

namespace platform {

// Shows the screen model somewhere: a real terminal, or nowhere.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Brings the display up to date with the model (cheap when nothing changed).
  virtual void Present(const ScreenModel& screen) = 0;
  // Gives the terminal back its modes, a visible cursor and its default colours.
  virtual void Restore() = 0;
};

class HeadlessRenderer final : public Renderer {
 public:
  void Present(const ScreenModel&) override {}
  void Restore() override {}
};

}  // namespace platform
