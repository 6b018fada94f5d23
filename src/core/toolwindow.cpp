#include "core/toolwindow.h"

#include <QDialog>
#include <QFont>

namespace core {

void SetupToolWindow(QDialog& dialog, QSize clientSize) {
    dialog.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(clientSize);
}

void MakeBold(QWidget& widget) {
    QFont font = widget.font();
    font.setBold(true);
    widget.setFont(font);
}

}  // namespace core
