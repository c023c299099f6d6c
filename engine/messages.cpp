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

std::string IndexDamagedMessage(const std::string& name) {
  return "El \xEDndice de la base de datos " + name +
         " est\xE1 da\xF1"
         "ado o no corresponde a ella: reg\xE9nerelo (Utilidades > Regenerar).";
}

}  // namespace engine
