// Menu placement on macOS: one application menu bar, shown whichever window is in front.
#pragma once

#include "platform/MenuPlacement.h"

namespace duskwell::platform {

class MacMenuPlacement : public MenuPlacement {
public:
    void placeQuitItem(QMenu& fileMenu, QAction* quit) override;
    void placeMenuBar(QMenuBar& bar, QMainWindow& panel) override;
    QWidget* commandWindow(const QMenuBar& bar) override;
};

} // namespace duskwell::platform
