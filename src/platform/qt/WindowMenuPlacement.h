// Menu placement where every menu bar belongs to a window (Linux, Windows): the panel's own.
#pragma once

#include "platform/MenuPlacement.h"

namespace duskwell::platform {

class WindowMenuPlacement : public MenuPlacement {
public:
    void placeQuitItem(QMenu& fileMenu, QAction* quit) override;
    void placeMenuBar(QMenuBar& bar, QMainWindow& panel) override;
    QWidget* commandWindow(const QMenuBar& bar) override;
};

} // namespace duskwell::platform
