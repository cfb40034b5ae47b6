/*
 * Converts between Windows-1251 bytes and QString, one character per byte, so the length stays the
 * same both ways. ToByte adds byte 0x98 to what UnicodeToCp1251 accepts, and both the throwing and
 * the lossy conversion to bytes go through it. AnsiLinesToQString converts first and then reduces
 * the line breaks.
 */
#include "QtText.h"

#include "Cp1251.h"

namespace {

// 0x98 has no character in Windows-1251; it travels as U+0098 so that it reads back.
constexpr char16_t kUnassigned = 0x98;

bool ToByte(char16_t u, unsigned char& b) {
    if (u == kUnassigned) {
        b = 0x98;
        return true;
    }
    return UnicodeToCp1251(u, b);
}

}  // namespace

QString AnsiToQString(std::string_view s) {
    QString out(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char16_t u = Cp1251ToUnicode(b);
        // Zero for a nonzero byte is taken as "no mapping", and the byte's own value is used: 0x98
        // becomes U+0098, which ToByte turns back.
        if (u == 0 && b != 0) u = b;
        d[i] = QChar(u);
    }
    return out;
}

AnsiString QStringToAnsi(const QString& s, std::string_view subject) {
    AnsiString out;
    out.reserve(static_cast<size_t>(s.size()));
    for (QChar c : s) {
        unsigned char b;
        if (!ToByte(c.unicode(), b))
            throw ECodePageError(AnsiString(subject) + " holds a character that Windows-1251 cannot represent");
        out.push_back(static_cast<char>(b));
    }
    return out;
}

AnsiString QStringToAnsiLossy(const QString& s) {
    AnsiString out;
    out.reserve(static_cast<size_t>(s.size()));
    for (QChar c : s) {
        unsigned char b;
        out.push_back(ToByte(c.unicode(), b) ? static_cast<char>(b) : '?');
    }
    return out;
}

QString AnsiLinesToQString(std::string_view s) {
    QString t = AnsiToQString(s);
    // CR LF goes first; the lone-CR step would otherwise make two breaks of one.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

AnsiString FieldSubject(std::string_view name) {
    return W("The field «") + AnsiString(name) + W("»");
}
