/*
 * Converts between Windows-1251 bytes and QString, one character per byte, with the Cp1251
 * functions deciding each mapping. QStringToAnsi gives up at the first character that has no byte,
 * while QStringToAnsiLossy goes on and keeps the length. FieldSubject builds the words that can
 * open QStringToAnsi's error message.
 */
#include "QtText.h"

#include "rtl/Cp1251.h"

namespace ombrix::ui::detail {

QString AnsiToQString(std::string_view s) {
    // The buffer may start uninitialized because the loop writes each of its s.size() characters.
    QString out(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (size_t i = 0; i < s.size(); ++i) d[i] = QChar(Cp1251ToUnicode(static_cast<unsigned char>(s[i])));
    return out;
}

AnsiString QStringToAnsi(const QString& s, std::string_view subject) {
    AnsiString out;
    out.reserve(static_cast<size_t>(s.size()));
    for (QChar c : s) {
        unsigned char b;
        if (!UnicodeToCp1251(c.unicode(), b))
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
        out.push_back(UnicodeToCp1251(c.unicode(), b) ? static_cast<char>(b) : '?');
    }
    return out;
}

QString AnsiLinesToQString(std::string_view s) {
    QString t = AnsiToQString(s);
    // Pairs go before lone CRs, or "\r\n" would end as two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

AnsiString FieldSubject(std::string_view name) {
    return "The field «"_cp1251 + AnsiString(name) + "»"_cp1251;
}

}  // namespace ombrix::ui::detail
