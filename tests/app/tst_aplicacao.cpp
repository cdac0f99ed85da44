// An error no handler caught shows its text and the program goes on.
#include "app/Aplicacao.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QPushButton>
#include <QTest>
#include <cstdio>

// Builds the application object before anything else, so its handling of errors that escape a slot
// is in force when the clicked lambda throws.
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
    // Two clicks must give two boxes. Each escaped DbError is shown once, and the program keeps
    // running after the first one. Only the first box's text and Error icon are checked.
    const bool ok = clicks == 2 && rec.boxes.size() == 2 && rec.boxes[0].text == QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")
                    && rec.boxes[0].icon == ui::Icon::Error;
    std::printf("%s\n", ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return ok ? 0 : 1;
}
