/*
 * Reads an INI file into memory as a list of lines and answers lookups by scanning that list.
 * Section and key names match without regard to case, and only the first section with a given name
 * is searched. writeString reloads the file from disk, then either edits one line, inserts one
 * line, or appends a new section. It then rewrites the whole file through text::gravaInteiro and
 * throws std::runtime_error with that call's message if the write fails.
 */
#include "IniFile.h"

#include "platform/text/ArquivoSeguro.h"

#include <QFile>
#include <QStringDecoder>

namespace ini {

namespace {
// A header is any trimmed line wrapped in brackets, and the name inside is trimmed too, so "[
// Paths ]" gives "Paths".
bool isSection(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// "key=value" -> key; empty when the line holds no key
QString keyOf(const QString& line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    // An '=' at position 0, or a line starting with ';', yields no key, so comment lines that
    // contain '=' never match a lookup.
    if (eq <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return {};
    return line.left(eq).trimmed();
}

QString valueOf(const QString& line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // One pair of enclosing double quotes is stripped while inner quotes and backslashes stay, so
    // `dir = "C:\a b"` gives C:\a b.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) { load(); }

bool IniFile::exists() const { return QFile::exists(m_path); }

void IniFile::load()
{
    // A file that cannot be opened leaves no lines, so every read returns its default.
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    // Files written on Windows are in the 8-bit code page; ours are UTF-8.
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 are decoded again as Latin-1, which accepts any byte.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& l : text.split(QLatin1Char('\n')))
        m_lines.push_back(l);
    // Trailing blank lines are dropped so that a section appended by writeString follows the last
    // text directly.
    while (!m_lines.empty() && m_lines.back().trimmed().isEmpty())
        m_lines.pop_back();
}

// Sets sectionEnd to the index after the section's last non-blank line, or -1 if the section is
// absent. For example, lines "[A]", "x=1", "", "[B]" searched for A/y give 2, so a new key lands
// before the blank line.
int IniFile::findKey(const QString& section, const QString& key, int* sectionEnd) const
{
    bool in = false;
    int end = -1;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        QString name;
        if (isSection(m_lines[i], &name)) {
            if (in)
                break;
            in = name.compare(section, Qt::CaseInsensitive) == 0;
            if (in)
                end = i + 1;
            continue;
        }
        if (!in)
            continue;
        if (!m_lines[i].trimmed().isEmpty())
            end = i + 1;
        if (keyOf(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    if (sectionEnd)
        *sectionEnd = end;
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : valueOf(m_lines[i]);
}

bool IniFile::hasKey(const QString& section, const QString& key) const { return findKey(section, key) >= 0; }

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString& l : m_lines) {
        QString name;
        if (isSection(l, &name))
            out << name;
    }
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Reloading first keeps edits made to the file since this instance last read it.
    load();
    int end = -1;
    const int i = findKey(section, key, &end);
    const QString line = key + QLatin1Char('=') + value;
    if (i >= 0) {
        // An existing line keeps its key spelling and everything up to '='; only the text after
        // '=' is replaced, and the value is written without quotes.
        m_lines[i] = m_lines[i].left(m_lines[i].indexOf(QLatin1Char('=')) + 1) + value;
    } else if (end >= 0) {
        m_lines.insert(m_lines.begin() + end, line);
    } else {
        m_lines.push_back(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.push_back(line);
    }
    QByteArray bytes;
    for (const QString& l : m_lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    QString erro;
    if (!text::gravaInteiro(m_path, bytes, &erro))
        throw std::runtime_error(erro.toStdString());
}

} // namespace ini
