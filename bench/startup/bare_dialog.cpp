// The baseline: a bare Qt dialog of the Test dialog's size, font and
// number of controls, written straight on Qt, ended as soon as it shows.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "close_on_show.h"

int main(int argc, char** argv)
{
    // Must exist before any widget is made.
    QApplication application(argc, argv);
    CloseOnShow closer;
    // Installed on the application, the filter sees the events of every widget, including the
    // dialog's first paint, and it must be in place before exec shows the dialog.
    application.installEventFilter(&closer);

    // Parent of every control below, so it deletes them when it goes out of scope.
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("TRX48金融数据加密机测试程序"));
    dialog.setFont(QFont(QStringLiteral("AR PL UMing CN"), 9));
    dialog.setFixedSize(480, 320);
    const struct {
        const char* text;
        int x, y, w, h;
    } labels[] = {{"加密机IP地址", 12, 6, 81, 18}, {"消息头长度", 18, 42, 66, 15}, {"消息尾长度", 19, 73, 66, 15},
                  {"请求报文", 9, 124, 51, 21},    {"处理结果", 9, 226, 51, 21},   {"服务端口", 247, 6, 58, 21}};
    for (const auto& l : labels) {
        (new QLabel(QString::fromUtf8(l.text), &dialog))->setGeometry(l.x, l.y, l.w, l.h);
    }
    (new QGroupBox(QString::fromUtf8("命令类型"), &dialog))->setGeometry(199, 58, 178, 43);
    // Four boxes at x = 96, 124, 152 and 180, each 26 wide with a gap of 2.
    for (int i = 0; i < 4; ++i) {
        (new QLineEdit(&dialog))->setGeometry(96 + 28 * i, 3, 26, 22);
    }
    const int edits[][4] = {{307, 3, 61, 24}, {94, 33, 48, 24}, {94, 70, 48, 24}};
    for (const auto& e : edits) {
        (new QLineEdit(&dialog))->setGeometry(e[0], e[1], e[2], e[3]);
    }
    const char* radios[] = {"TRX48", "RACAL", "CPCC"};
    for (int i = 0; i < 3; ++i) {
        (new QRadioButton(QString::fromUtf8(radios[i]), &dialog))->setGeometry(202 + 60 * i, 78, 54, 15);
    }
    (new QPlainTextEdit(&dialog))->setGeometry(67, 105, 402, 85);
    (new QPlainTextEdit(&dialog))->setGeometry(67, 207, 400, 105);
    const char* buttons[] = {"测试", "退出", "关于"};
    for (int i = 0; i < 3; ++i) {
        (new QPushButton(QString::fromUtf8(buttons[i]), &dialog))->setGeometry(390, 10 + 24 * i, 75, 21);
    }
    // Returns once the filter's timer has called reject. The result is ignored and main returns 0,
    // because startup_bench reports any other exit status as an abnormal end.
    dialog.exec();
    return 0;
}
