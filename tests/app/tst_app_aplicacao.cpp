// An error no handler caught shows its text and the program goes on.
#include "app/Aplicacao.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv)
{
    TAplicacao app(argc, argv);
    ui::MessageRecorder rec;
    QPushButton b;
    int clicks = 0;
    QObject::connect(&b, &QPushButton::clicked, [&] {
        ++clicks;
        throw db::DbError(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
    });
    b.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::mouseClick(&b, Qt::LeftButton);
    const bool ok = clicks == 2 && rec.boxes.size() == 2 && rec.boxes[0].text == QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")
                    && rec.boxes[0].icon == ui::Icon::Error;
    // the toolkit's dialogs speak Portuguese; captions get nothing appended
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    const bool portugues = box.button(QDialogButtonBox::Cancel)->text() == QStringLiteral("Cancelar")
                           && box.button(QDialogButtonBox::Save)->text() == QStringLiteral("Salvar");
    const bool semNome = QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName();
    if (!portugues)
        std::printf("FAIL: dialogs not in Portuguese (%s)\n", qPrintable(box.button(QDialogButtonBox::Cancel)->text()));
    if (!semNome)
        std::printf("FAIL: a display name is appended to captions\n");
    const bool all = ok && portugues && semNome;
    std::printf("%s\n", all ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return all ? 0 : 1;
}
