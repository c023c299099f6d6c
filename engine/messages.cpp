#include "engine/messages.h"

#include <iostream>

namespace engine {
namespace {

MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

}  // namespace

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

void ShowMessage(const std::string& text) {
  try {
    if (Sink()) {
      Sink()(text);
    } else {
      std::cerr << text << '\n';
    }
  } catch (...) {
    // A message that cannot be shown must not stop the operation reporting it.
  }
}

}  // namespace engine
