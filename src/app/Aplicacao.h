#pragma once
// The application object: an error no handler caught shows its text and
// the program goes on.

#include <QApplication>

class TAplicacao : public QApplication {
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // The toolkit's own texts (file and print dialogs, buttons) in Brazilian
    // Portuguese, from Debian's qt6-translations-l10n; false when not installed.
    static bool instalaTraducoes(QCoreApplication& app);
    // The general error display.
    static void mostraErro(const QString& text);
};
