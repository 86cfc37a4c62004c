/*
 * Provides the seven retouch tools (pencil, eyedropper, bucket, blur, smudge, duplicate and
 * make-up) and the commands that choose them. Each tool derives from ToolBase, which fixes the
 * order of press, move and release and leaves the tool-specific work to pressed, moved and
 * released. RetouchTools creates one instance of each tool, registers it with MainContext under
 * its RetouchToolChoice, and removes them all again when it is destroyed. choose resets the mode,
 * keeps a mask selection, sets the cursor and the colour lock, and records the tool in the working
 * state. Tools edit the picture returned by Picture and report the changed rectangle through
 * repaint, which restores weighted pixels outside a mask selection before the view is updated.
 */
#include "tools/RetouchTools.h"

#include "components/widgets/CursorTable.h"
#include "components/widgets/DesignerPanel.h"
#include "components/widgets/LineWidthComboBox.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/PhotoSelection.h"
#include "imaging/RetouchPixels.h"
#include "tools/ViewSizeCommands.h"

#include <QAction>
#include <QPointer>
#include <optional>

namespace {

using Target = RetouchTool::Target;
using Pointer = RetouchTool::Pointer;

// What every tool does at a press, a move and a release: the press first keeps
// what the stroke may change (the photo's undo state, or the hairstyle snapshot)
// and starts the stroke; moves act only during a stroke; a release ends it.
class ToolBase : public RetouchTool {
public:
    explicit ToolBase(RetouchTools& tools) : m_tools(tools) {}

    // Final, so every tool saves the undo state or the hairstyle snapshot before any pixel
    // changes, and only then sets up the selection and Drawing.
    void press(Document& doc, Target target, const Pointer& pointer, Qt::MouseButton button,
               Qt::KeyboardModifiers) final {
        if (target == Target::Photo)
            doc.SavePhotoUndo();
        else
            doc.TakeHairstyleSnapshot();
        keepInsideSelection(doc, target);
        doc.Drawing = true;
        pressed(doc, target, pointer, button);
    }

    void move(Document& doc, Target target, const Pointer& pointer, Qt::MouseButtons buttons) final {
        // Drawing is a field of the document, not of the tool, so a stroke another tool began
        // still reaches this tool's moved.
        if (doc.Drawing)
            moved(doc, target, pointer, buttons);
    }

    void release(Document& doc, Target target, const Pointer& pointer, Qt::MouseButton button) final {
        // Drawing is cleared before released runs, so the Bucket fill at release is not treated as
        // part of a stroke. The kept images are dropped, so the photo is not held after the
        // stroke.
        doc.Drawing = false;
        released(doc, target, pointer, button);
        m_before = QImage();
        m_written = QImage();
        m_weights = QImage();
    }

protected:
    virtual void pressed(Document&, Target, const Pointer&, Qt::MouseButton) {}
    virtual void moved(Document&, Target, const Pointer&, Qt::MouseButtons) {}
    virtual void released(Document&, Target, const Pointer&, Qt::MouseButton) {}

    // The colour of the picture at a point as the new drawing colour; false outside the picture.
    bool pickDrawingColour(Document& doc, Target target, QPoint at) {
        // PixelAt gives no value for a point outside the picture; the drawing colour then stays as
        // it was.
        const auto colour = RetouchPixels::PixelAt(RetouchTools::Picture(doc, target), at);
        if (!colour)
            return false;
        m_tools.Main().setDrawingColour(QColor::fromRgb(*colour));
        return true;
    }

    // One dab of the document's airbrush.
    void dab(Document& doc, Target target, QPoint centre, int size, int intensity, QRgb colour) {
        // The size, intensity and colour are set again on every dab, so whatever the line width
        // box or the intensity control set last is replaced by this dab's values.
        AirBrush& brush = doc.jvAirBrush1;
        brush.setSize(size);
        brush.setIntensity(intensity);
        brush.setColor(colour);
        repaint(doc, target, brush.Dab(RetouchTools::Picture(doc, target), centre));
    }

    // Shows what the stroke changed, first taking back what lies outside a
    // found selection (the client's own hair), by its soft edge's weights.
    void repaint(Document& doc, Target target, const QRect& changed) {
        // Applies only to a photo stroke on the document that was pressed, and only when a mask
        // selection was kept at the press.
        if (target == Target::Photo && m_selectionDocument == &doc && !m_before.isNull())
            RetouchPixels::KeepToWeights(RetouchTools::Picture(doc, target), m_before, m_written, m_weights,
                                         changed);
        RetouchTools::Repaint(doc, target, changed);
    }

    RetouchTools& m_tools;

private:
    // A stroke on a photo with a found selection keeps to it: the photo as the
    // stroke found it (shared until the first change) and the selection's weights.
    void keepInsideSelection(Document& doc, Target target) {
        // Cleared on every press, so a stroke without a mask selection never uses a previous
        // stroke's images.
        m_before = QImage();
        m_written = QImage();
        m_weights = QImage();
        m_selectionDocument = &doc;
        const PhotoSelection& selection = doc.photoView->selection();
        if (target != Target::Photo || selection.isEmpty() || selection.kind() != PhotoSelection::Kind::Mask)
            return;
        m_before = doc.photoView->photo();
        // m_written is a separate copy made at the press, and it is handed with m_before and the
        // weights to KeepToWeights.
        m_written = m_before.copy();
        m_weights = selection.mask();
    }

    QPointer<Document> m_selectionDocument;
    QImage m_before, m_written, m_weights;
};

class Pencil : public ToolBase {
public:
    using ToolBase::ToolBase;

protected:
    void pressed(Document& doc, Target target, const Pointer& pointer, Qt::MouseButton button) override {
        m_document = &doc;
        m_target = target;
        // Width and colour are fixed at the press, so changing them in mid-stroke affects only the
        // next stroke.
        m_width = m_tools.LineWidth();
        m_colour = m_tools.Main().drawingColour().rgb();
        m_pen = pointer.at(0, 15);
        // Only a right press picks a colour; an empty pick, outside the picture, keeps the colour
        // read above.
        if (button != Qt::RightButton)
            return;
        // A right press takes the colour under the tip for the pen and as the drawing colour.
        if (const auto colour = RetouchPixels::PixelAt(RetouchTools::Picture(doc, target), m_pen)) {
            m_colour = *colour;
            m_tools.Main().setDrawingColour(QColor::fromRgb(*colour));
        }
    }

    void moved(Document& doc, Target target, const Pointer& pointer, Qt::MouseButtons) override {
        const QPoint to = pointer.at(0, 15);
        // If the document or target differs from the one the pen last pressed, this move only sets
        // the start point and draws nothing.
        if (m_document != &doc || m_target != target) {
            // A stroke this pen did not start (the tool was chosen mid-stroke): it starts here.
            m_document = &doc;
            m_target = target;
            m_width = m_tools.LineWidth();
            m_colour = m_tools.Main().drawingColour().rgb();
            m_pen = to;
            return;
        }
        // Each segment starts where the last one ended, so the segments join into one line.
        const QRect changed =
            RetouchPixels::DrawLine(RetouchTools::Picture(doc, target), m_pen, to, m_width, m_colour);
        m_pen = to;
        repaint(doc, target, changed);
    }

private:
    QPointer<Document> m_document;
    Target m_target = Target::Photo;
    QPoint m_pen;
    int m_width = 1;
    QRgb m_colour = 0;
};

class Eyedropper : public ToolBase {
public:
    using ToolBase::ToolBase;

protected:
    void pressed(Document& doc, Target target, const Pointer& pointer, Qt::MouseButton) override {
        // Only picks a colour; the press in ToolBase has still saved the undo state or snapshot
        // before this runs.
        pickDrawingColour(doc, target, pointer.at(0, 17));
    }
};

class Bucket : public ToolBase {
public:
    using ToolBase::ToolBase;

protected:
    void pressed(Document& doc, Target target, const Pointer& pointer, Qt::MouseButton button) override {
        // A right press picks the fill colour and a left release fills with it. The colour is read
        // at release, so a pick made earlier is the one used.
        if (button == Qt::RightButton)
            pickDrawingColour(doc, target, pointer.at(0, 15));
    }

    void released(Document& doc, Target target, const Pointer& pointer, Qt::MouseButton button) override {
        if (button != Qt::LeftButton)
            return;
        const QRgb fill = m_tools.Main().drawingColour().rgb();
        repaint(doc, target,
                RetouchPixels::FloodFill(RetouchTools::Picture(doc, target), pointer.at(0, 15), fill));
    }
};

class Blur : public ToolBase {
public:
    using ToolBase::ToolBase;

protected:
    void moved(Document& doc, Target target, const Pointer& pointer, Qt::MouseButtons) override {
        const QPoint centre = pointer.at(0, 0);
        // Each dab uses the pixel's own colour, at size 10 and intensity 15; a point outside the
        // picture gets no dab.
        if (const auto colour = RetouchPixels::PixelAt(RetouchTools::Picture(doc, target), centre))
            dab(doc, target, centre, 10, 15, *colour);
    }
};

class Smudge : public ToolBase {
public:
    using ToolBase::ToolBase;

protected:
    void pressed(Document& doc, Target target, const Pointer&, Qt::MouseButton button) override {
        if (button != Qt::RightButton)
            return;
        // A quarter turn clockwise: north, east, south, west.
        doc.SmudgeDirection = quint8(doc.SmudgeDirection % 4 + 1);
        QWidget* control =
            target == Target::Photo ? static_cast<QWidget*>(doc.photoView) : doc.hairstyleOverlay;
        control->setCursor(CursorTable::Cursor(RetouchTools::SmudgeCursorSlot(doc.SmudgeDirection)));
    }

    void moved(Document& doc, Target target, const Pointer& pointer, Qt::MouseButtons buttons) override {
        if (!(buttons & Qt::LeftButton))
            return;
        // The colour is taken a few pixels behind the arrow's tip and laid at the tip.
        struct Offsets {
            QPoint sample, centre;
        };
        static constexpr Offsets table[4] = {
            {{8, 5}, {8, 0}},     // north
            {{20, 8}, {25, 8}},   // east
            {{11, 20}, {11, 25}}, // south
            {{5, 12}, {0, 12}},   // west
        };
        // qBound sends any out-of-range direction to the nearest row: 0 reads the north row.
        const Offsets& o = table[(qBound(1, int(doc.SmudgeDirection), 4)) - 1];
        const auto colour = RetouchPixels::PixelAt(RetouchTools::Picture(doc, target),
                                                   pointer.at(o.sample.x(), o.sample.y()));
        if (colour)
            dab(doc, target, pointer.at(o.centre.x(), o.centre.y()), m_tools.LineWidth(), 15, *colour);
    }
};

class Duplicate : public ToolBase {
public:
    using ToolBase::ToolBase;

protected:
    void pressed(Document& doc, Target, const Pointer& pointer, Qt::MouseButton button) override {
        // Every press sets the stroke start; only a right press also moves the clone source, which
        // is read at offset (0, 10) rather than (0, 0).
        const QPoint start = pointer.at(0, 0);
        doc.StrokeStartX = start.x();
        doc.StrokeStartY = start.y();
        if (button != Qt::RightButton)
            return;
        const QPoint source = pointer.at(0, 10);
        doc.CloneSourceX = source.x();
        doc.CloneSourceY = source.y();
    }

    void moved(Document& doc, Target target, const Pointer& pointer, Qt::MouseButtons) override {
        // The source keeps, through the stroke, the offset the right-clicked point
        // had from the point where the stroke began.
        const QPoint here = pointer.at(0, 0);
        // For example, a source at (100, 50) and a stroke start at (200, 60) give, at (210, 70),
        // the source point (110, 60).
        const QPoint source(here.x() + doc.CloneSourceX - doc.StrokeStartX,
                            here.y() + doc.CloneSourceY - doc.StrokeStartY);
        const QRect changed = RetouchPixels::CopySquare(RetouchTools::Picture(doc, target), source,
                                                        pointer.at(0, 10), m_tools.LineWidth());
        repaint(doc, target, changed);
    }
};

class MakeUp : public ToolBase {
public:
    using ToolBase::ToolBase;

protected:
    void moved(Document& doc, Target target, const Pointer& pointer, Qt::MouseButtons) override {
        // Moves on the hairstyle draw nothing, though the press has already taken the hairstyle
        // snapshot.
        if (target != Target::Photo)
            return; // make-up is for the face: the hairstyle is hidden while it is on
        dab(doc, target, pointer.at(0, 4), m_tools.LineWidth(), m_tools.Main().makeUpIntensity(),
            m_tools.Main().drawingColour().rgb());
    }
};

struct Choice {
    int cursor;
    bool lock;                       // switches the colour lock on
    std::optional<CommandId> button; // the tool button shown down
};

// Only Pencil and MakeUp check a tool button; Pencil, Bucket and MakeUp ask for the colour lock.
// The final return is reached only for a value outside the enum.
Choice ChoiceOf(RetouchTools::Kind kind) {
    switch (kind) {
    case RetouchTools::Kind::Pencil:
        return {CursorTable::Pen, true, CommandId::PencilButton};
    case RetouchTools::Kind::Eyedropper:
        return {CursorTable::Drop, false, std::nullopt};
    case RetouchTools::Kind::Bucket:
        return {CursorTable::Flood, true, std::nullopt};
    case RetouchTools::Kind::Blur:
        return {CursorTable::Smooth, false, std::nullopt};
    case RetouchTools::Kind::Smudge:
        return {CursorTable::North, false, std::nullopt};
    case RetouchTools::Kind::Duplicate:
        return {CursorTable::Clone, false, std::nullopt};
    case RetouchTools::Kind::MakeUp:
        return {CursorTable::Spray, true, CommandId::MakeUpButton};
    }
    return {};
}

// MakeUp breaks out of the switch and shares the final return with any value outside the enum.
RetouchToolChoice ToolChoiceOf(RetouchTools::Kind kind) {
    switch (kind) {
    case RetouchTools::Kind::Pencil:
        return RetouchToolChoice::Pencil;
    case RetouchTools::Kind::Eyedropper:
        return RetouchToolChoice::Eyedropper;
    case RetouchTools::Kind::Bucket:
        return RetouchToolChoice::Bucket;
    case RetouchTools::Kind::Blur:
        return RetouchToolChoice::Blur;
    case RetouchTools::Kind::Smudge:
        return RetouchToolChoice::Smudge;
    case RetouchTools::Kind::Duplicate:
        return RetouchToolChoice::Duplicate;
    case RetouchTools::Kind::MakeUp:
        break;
    }
    return RetouchToolChoice::MakeUp;
}

} // namespace

RetouchTools::RetouchTools(MainContext& main, ViewSizeCommands& viewSizes)
    : m_main(main), m_viewSizes(viewSizes) {
    // Each tool sits at the index of its Kind; the registration loop below turns each index back
    // into a Kind.
    m_tools[size_t(Kind::Pencil)] = std::make_unique<Pencil>(*this);
    m_tools[size_t(Kind::Eyedropper)] = std::make_unique<Eyedropper>(*this);
    m_tools[size_t(Kind::Bucket)] = std::make_unique<Bucket>(*this);
    m_tools[size_t(Kind::Blur)] = std::make_unique<Blur>(*this);
    m_tools[size_t(Kind::Smudge)] = std::make_unique<Smudge>(*this);
    m_tools[size_t(Kind::Duplicate)] = std::make_unique<Duplicate>(*this);
    m_tools[size_t(Kind::MakeUp)] = std::make_unique<MakeUp>(*this);
    for (size_t k = 0; k < m_tools.size(); ++k)
        main.setRetouchTool(ToolChoiceOf(Kind(k)), m_tools[k].get());

    main.bindHandler(CommandId::Pencil, [this] { choosePencil(); });
    main.bindHandler(CommandId::Eyedropper, [this] { chooseEyedropper(); });
    main.bindHandler(CommandId::PaintBucket, [this] { choosePaintBucket(); });
    main.bindHandler(CommandId::Blur, [this] { chooseBlur(); });
    main.bindHandler(CommandId::Smudge, [this] { chooseSmudge(); });
    main.bindHandler(CommandId::Duplicate, [this] { chooseDuplicate(); });
    main.bindHandler(CommandId::MakeUp, [this] { chooseMakeUp(); });

    // Parented to the main window's widget, which owns and deletes it.
    LineWidthComboBox1 = new LineWidthComboBox(main.mainWidget());
    LineWidthComboBox1->setObjectName(QStringLiteral("LineWidthComboBox1"));
    LineWidthComboBox1->setToolTip(QObject::tr("Line Width"));
    LineWidthComboBox1->setAccessibleName(QObject::tr("Line Width"));
    // The box is also the connection's context object, so the connection ends when the box is
    // destroyed.
    QObject::connect(LineWidthComboBox1, &LineWidthComboBox::lineWidthChosen, LineWidthComboBox1,
                     [this] { applyLineWidth(); });
}

RetouchTools::~RetouchTools() {
    // Clears each registration so MainContext holds no pointers to tools destroyed along with this
    // object.
    for (size_t k = 0; k < m_tools.size(); ++k)
        m_main.setRetouchTool(ToolChoiceOf(Kind(k)), nullptr);
}

void RetouchTools::choosePencil() {
    choose(Kind::Pencil);
}
void RetouchTools::chooseEyedropper() {
    choose(Kind::Eyedropper);
}
void RetouchTools::choosePaintBucket() {
    choose(Kind::Bucket);
}
void RetouchTools::chooseBlur() {
    choose(Kind::Blur);
}
void RetouchTools::chooseSmudge() {
    choose(Kind::Smudge);
}
void RetouchTools::chooseDuplicate() {
    choose(Kind::Duplicate);
}
void RetouchTools::chooseMakeUp() {
    choose(Kind::MakeUp);
}

void RetouchTools::choose(Kind kind) {
    if (!m_main.activeDocument())
        return; // the Retouch menu and the tool buttons are off without a document
    const Choice choice = ChoiceOf(kind);
    // A found selection (the client's own hair) outlives the mode reset, so
    // the tool works inside it; a drawn one ends with the reset as always.
    PhotoSelection found;
    // Read before moveResizeModeRequested, because the mode reset that signal triggers clears the
    // selection.
    if (const Document* before = m_main.activeDocument();
        before && before->photoView->selection().kind() == PhotoSelection::Kind::Mask)
        found = before->photoView->selection();
    emit moveResizeModeRequested();
    // The active document is read and checked again after the signal's handlers have run.
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    // Make-up drops the kept selection; every other tool gets it back.
    if (!found.isEmpty() && kind != Kind::MakeUp)
        doc->photoView->setSelection(found);
    if (choice.lock)
        emit colourLockToggleRequested();
    if (choice.button) {
        if (QAction* button = m_main.command(*choice.button))
            button->setChecked(true);
    }
    // Make-up fits the window to the photo even when a hairstyle is shown; the other tools do so
    // only when none is shown.
    if (kind == Kind::MakeUp)
        m_viewSizes.FitWindowToPhoto();
    doc->RT1->setActive(false);
    const QCursor cursor = CursorTable::Cursor(choice.cursor);
    // With a hairstyle shown, make-up asks for it to be hidden and puts its cursor on the photo at
    // 1089. Every other tool puts its cursor on the hairstyle, and every tool except the
    // eyedropper takes a snapshot when it is chosen.
    if (doc->HairstyleShown()) {
        if (kind == Kind::MakeUp) {
            emit hideHairstyleRequested();
        } else {
            doc->hairstyleOverlay->setCursor(cursor);
            if (kind != Kind::Eyedropper)
                doc->TakeHairstyleSnapshot();
        }
    } else {
        m_viewSizes.FitWindowToPhoto();
        doc->photoView->setCursor(cursor);
    }
    if (kind == Kind::MakeUp)
        doc->photoView->setCursor(cursor);
    doc->photoView->setInteraction(PhotoView::Interaction::None);
    // Recorded last, after every early return, so the working state names a tool only once it is
    // fully set up.
    m_main.state().Tool = ToolChoiceOf(kind);
}

RetouchTool* RetouchTools::ActiveTool() const {
    return m_main.activeRetouchTool();
}

void RetouchTools::applyLineWidth() {
    // Dab sets the size again from the line width, so this matters only until the next dab.
    if (Document* doc = m_main.activeDocument())
        doc->jvAirBrush1.setSize(LineWidth());
}

// The intensity lasts only until the next dab, which sets its own.
void RetouchTools::janTracker2ChangedValue(int value) {
    if (Document* doc = m_main.activeDocument())
        doc->jvAirBrush1.setIntensity(value);
}

void RetouchTools::MakeUpColourChanged(const QColor& colour) {
    if (Document* doc = m_main.activeDocument())
        doc->jvAirBrush1.setColor(colour.rgb());
}

int RetouchTools::LineWidth() const {
    return LineWidthComboBox1->lineWidth();
}

// Returns a reference to the picture, which tools edit in place and then report through Repaint.
QImage& RetouchTools::Picture(Document& document, RetouchTool::Target target) {
    return target == RetouchTool::Target::Photo ? document.photoView->photoForEditing()
                                                : document.hairstyleOverlay->pictureForEditing();
}

void RetouchTools::Repaint(Document& document, RetouchTool::Target target, const QRect& changed) {
    // An empty rectangle is skipped without telling the view.
    if (changed.isEmpty())
        return;
    if (target == RetouchTool::Target::Photo)
        document.photoView->photoChanged(changed);
    else
        document.hairstyleOverlay->pictureChanged(changed);
}

int RetouchTools::SmudgeCursorSlot(int direction) {
    // 2, 3 and 4 give East, South and West; any other value, 1 included, gives North.
    switch (direction) {
    case 2:
        return CursorTable::East;
    case 3:
        return CursorTable::South;
    case 4:
        return CursorTable::West;
    default:
        return CursorTable::North;
    }
}
