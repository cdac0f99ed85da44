#pragma once
// Windows-style INI file: sections and keys without regard to case, values
// returned verbatim (a value such as K:\KVIR_8\ survives), read afresh by
// every instance, written back with CR LF.

#include <QString>
#include <QStringList>
#include <vector>

namespace ini {

class IniFile {
public:
    explicit IniFile(QString path);
    QString path() const { return m_path; }
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    bool hasKey(const QString& section, const QString& key) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    QStringList sections() const;

private:
    void load();
    int findKey(const QString& section, const QString& key, int* sectionEnd = nullptr) const;
    QString m_path;
    std::vector<QString> m_lines;
};

} // namespace ini
