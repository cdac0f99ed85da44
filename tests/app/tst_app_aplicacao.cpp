// An error no handler caught shows its text and the program goes on; the
// toolkit's own texts are Portuguese and captions get nothing appended.
#include "app/Aplicacao.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

class TstAplicacao : public QObject {
    Q_OBJECT

private slots:
    void uncaughtErrorShowsItsTextAndGoesOn()
    {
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
        QCOMPARE(clicks, 2);
        QCOMPARE(rec.boxes.size(), 2);
        for (const auto& box : rec.boxes) {
            QCOMPARE(box.text, QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
            QCOMPARE(box.icon, ui::Icon::Error);
        }
    }

    void dialogsInPortuguese()
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
        QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
    }

    void captionsGetNothingAppended()
    {
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }
};

// The application object itself, not the one QTEST_MAIN would make.
int main(int argc, char** argv)
{
    TAplicacao app(argc, argv);
    TstAplicacao t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_app_aplicacao.moc"
