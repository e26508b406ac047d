/*
 * Helpers for the panel tests: one looks for a text on show, one saves a picture of a panel, and
 * one draws a preview frame over a plain grey picture so that tests can compare pixels.
 */
#include "PanelFixture.h"

#include "ui-kit/common/ValueText.h"
#include "ui-kit/theme/Theme.h"

#include <QLabel>

#include <cstring>

namespace qc::editorui::test {

// The whole text has to match, not a part of it. Visibility is judged relative to root, so a panel
// that was never shown on screen can be searched too.
bool showsText(QWidget& root, const QString& text)
{
    for (QLabel* label : root.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&root)) return true;
    for (QWidget* w : root.findChildren<QWidget*>())
        if (auto* value = dynamic_cast<ValueText*>(w); value && value->text() == text && w->isVisibleTo(&root)) return true;
    return false;
}

void keepScreenshot(QWidget& widget, const QString& name)
{
    // Without the variable the pictures go below the current directory.
    const char* build = std::getenv("QC_BUILD_DIR");
    const QString folder = QString(build ? build : ".") + "/screenshots/panels";
    QDir().mkpath(folder);
    // On the card colour the look column gives the panels.
    widget.resize(widget.width(), widget.sizeHint().height());
    // Gives the layout time to take up the new height before the picture is grabbed.
    qc::test::spinEventLoop(0.05);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Theme::card());
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
    widget.grab().save(folder + "/" + name + ".png");
}

} // namespace qc::editorui::test

namespace qc::editorui::test {

QImage renderedFrame(const editor::PreviewItem& item, QSize videoSize, double t)
{
    auto screen = std::make_shared<QImage>(videoSize, QImage::Format_ARGB32_Premultiplied);
    screen->fill(QColor(128, 128, 128));
    // The shared pointer goes along with the raw pixel address, so the image's owner travels with
    // the memory it points into.
    const auto picture = render::Image::wrap({0, 0, videoSize.width(), videoSize.height()}, screen->constBits(),
                                             int(screen->bytesPerLine()), screen);
    const render::Image frame = item.renderer->render(picture, t, std::optional<double>(t));
    const auto& box = frame.box();
    QImage out(box.width, box.height, QImage::Format_ARGB32_Premultiplied);
    // Copied row by row because the two images may pad their rows differently. The box needn't
    // start at 0, so its corner is added to each source position; a row of 160 pixels is 640
    // bytes.
    for (int y = 0; y < box.height; ++y)
        std::memcpy(out.scanLine(y), frame.pixel(box.x, box.y + y), std::size_t(box.width) * 4);
    return out;
}

} // namespace qc::editorui::test
