"""Minimal RTF writing: the help files are plain ASCII RTF whose accented
letters are \\'hh escapes in the ANSI code page (CP1252)."""


def rtf_escape(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\par ")
        elif ord(ch) < 128:
            out.append(ch)
        else:
            out.append("\\'%02x" % ch.encode("cp1252")[0])
    return "".join(out)


def rtf_document(body):
    return ("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1034"
            "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue160;\\red192\\green0\\blue0;}"
            "\\pard\\plain\\f0\\fs20 " + body + "}")
