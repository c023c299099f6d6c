#include "ui/qt/cp1252.h"

#include "common/codepage.h"

namespace ui::qt {

QString FromCp1252(std::string_view text) {
  // ASCII, the common case of names and numbers, needs no table.
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  std::string utf8 = AnsiToUtf8(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1252(QStringView text) {
  QByteArray utf8 = text.toUtf8();
  return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace ui::qt
