// Keeps a window's drawn arrangement of controls, scaled up as a whole when a larger font needs it.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

#include <functional>

namespace duskwell {

// Places each widget at the rectangle the window was drawn with. When the desktop's font is
// larger than the one the drawing assumed, every rectangle and the window grow by one common
// factor, just enough for the widget that needs it most, so the arrangement keeps its proportions
// and no text is clipped. With a font that fits, the drawing is kept to the pixel.
class DesignLayout : public QLayout {
public:
    // The room a widget needs for its text at its current font; an empty size needs nothing.
    using Need = std::function<QSize(const QWidget&)>;

    DesignLayout(QWidget* parent, QSize designSize);
    ~DesignLayout() override;

    void addWidget(QWidget* widget, QRect design, Need need = {});

    // The drawing was made for a narrower system font than most desktops have. When the texts of
    // a group of widgets (labels of one kind, say) do not fit their rectangles, their fonts shrink
    // together, by at most the limit (to 84 %: a 12 px font to 10 px), before the window grows for
    // them.
    void condense(const QList<QWidget*>& widgets, qreal limit = 0.84);

    // The factor the drawing is scaled by: 1 while every text fits its rectangle.
    qreal scale() const;

    // A text size fixed in the drawing (in pixels, for its 12 px system font), made as much
    // larger as the given font is larger than that; never smaller than drawn.
    static int followingFont(int designPixels, const QFont& font);

    // Needs of the common kinds of controls.
    static QSize textNeed(const QWidget& widget, const QString& text, int padWidth, int padHeight);
    static Need labelNeed();
    static Need buttonNeed();
    static Need comboNeed();

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    struct Entry {
        QLayoutItem* item;
        QRect design;
        Need need;
    };
    QRect scaled(const QRect& design, qreal factor) const;
    bool fits(const QList<QWidget*>& widgets) const;
    QSize m_design;
    QList<Entry> m_entries;
};

} // namespace duskwell
