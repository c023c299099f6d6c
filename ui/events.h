// Event slots of forms, controls and menus.
//
// A slot holds one handler. A handler may take the sender first or leave it out:
//
//   BotonPrestar.OnClick = [this] { IniciaPrestamo(); };
//   Labelsubcampo.OnClick = [this](ui::Control& c) { PreguntaEliminar(c.index()); };
//   txtInputUsuario.OnKeyDown = [this](int& key, int shift) { if (key == ui::key::kDown) ... };
//
// Parameters passed by reference (key codes, characters, the cancel flag of Unload) may be
// changed by the handler; setting a key to 0 cancels it. Elements of a control array loaded
// at run time receive a copy of element 0's handlers, so one handler serves the whole array
// and tells the elements apart by the sender's index().
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

template <typename Sender, typename... Args>
class Event {
 public:
  using Handler = std::function<void(Sender&, Args...)>;

  Event() = default;

  template <typename F>
  requires std::is_invocable_v<F&, Sender&, Args...> Event& operator=(F handler) {
    handler_ = std::move(handler);
    return *this;
  }
  template <typename F>
  requires(!std::is_invocable_v<F&, Sender&, Args...> && std::is_invocable_v<F&, Args...>) Event&
  operator=(F handler) {
    handler_ = [h = std::move(handler)](Sender&, Args... args) mutable {
      h(std::forward<Args>(args)...);
    };
    return *this;
  }
  Event& operator=(std::nullptr_t) {
    handler_ = nullptr;
    return *this;
  }

  explicit operator bool() const { return static_cast<bool>(handler_); }

  // Calls the handler, if any. The handler is copied first, so that it may replace itself
  // or unload its own control while it runs.
  void Raise(Sender& sender, Args... args) const {
    if (!handler_) return;
    Handler copy = handler_;
    copy(sender, std::forward<Args>(args)...);
  }

 private:
  Handler handler_;
};

}  // namespace ui
