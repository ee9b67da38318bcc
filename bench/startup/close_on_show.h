// Ends a dialog program as soon as its first dialog has been painted on
// screen, so that a benchmark can time its start from outside.
#ifndef VAULTCHECK_BENCH_CLOSE_ON_SHOW_H
#define VAULTCHECK_BENCH_CLOSE_ON_SHOW_H

#include <QDialog>
#include <QEvent>
#include <QTimer>

class CloseOnShow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow()) {
                QTimer::singleShot(0, dialog, &QDialog::reject);
            }
        }
        return false;
    }
};

#endif
