// The control column of the main window: the "PreProcess", "Process" and
// "Fit with a Line" groups with their controls, positions, hints, defaults and
// help-context numbers.

#include "analysis/noise_types.h"
#include "app/main_window.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/help_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The boxes share x = 8 and width 209, which leaves 8 free pixels at the right of the 225-pixel
// column. Only the vertical place and height differ.
QGroupBox* groupBox(QWidget* parent, const char* title, int y, int height)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setGeometry(8, y, 209, height);
    return box;
}

// The tick is set while nothing can be connected to the new box yet, so a default of true runs no
// click or toggle handler. A null hint leaves the box without a tooltip.
QCheckBox* checkBox(QGroupBox* box, const char* caption, QRect geometry, bool checked, const char* hint = nullptr)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), box);
    c->setGeometry(geometry);
    c->setChecked(checked);
    if (hint)
        c->setToolTip(QString::fromUtf8(hint));
    return c;
}

QLineEdit* edit(QGroupBox* box, QRect geometry, const char* text, const char* hint = nullptr)
{
    auto* e = new QLineEdit(QString::fromUtf8(text), box);
    e->setGeometry(geometry);
    if (hint)
        e->setToolTip(QString::fromUtf8(hint));
    return e;
}

// Takes a point instead of a rectangle: adjustSize() fits the label to its caption in the current
// font. Labels are kept alive by their group box, and createControlColumn() stores no pointer to
// them.
QLabel* label(QGroupBox* box, const char* caption, QPoint position)
{
    auto* l = new QLabel(QString::fromUtf8(caption), box);
    l->move(position);
    l->adjustSize();
    return l;
}

QPushButton* button(QGroupBox* box, const char* caption, QRect geometry, const char* hint = nullptr)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), box);
    b->setGeometry(geometry);
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// The swatch is where a curve's current colour lives: sigmaTauStyle() reads it back from here, and
// a colour pick writes it here.
ColourSwatch* swatch(QGroupBox* box, QColor colour, QRect geometry)
{
    auto* s = new ColourSwatch(colour, box);
    s->setGeometry(geometry);
    return s;
}

} // namespace

// Builds the widget tree and returns its root without a parent, so the caller must put it into the
// window. The member pointers set here refer to children that Panel2 deletes with itself.
// connectPlotControls() and connectCommands() use those pointers, so this has to run before them.
QWidget* TForm1::createControlColumn()
{
    auto* Panel2 = new QWidget;
    Panel2->setFixedWidth(225);
    // The boxes are placed by absolute numbers, so a change of height means moving those below.
    // PreProcess ends at 8 + 161 = 169 and Process starts at 184; Process ends at 184 + 257 = 441
    // and the line fit starts at 448.
    GroupBox1 = groupBox(Panel2, "PreProcess", 8, 161);
    GroupBox2 = groupBox(Panel2, "Process", 184, 257);
    GroupBox3 = groupBox(Panel2, "Fit with a Line", 448, 161);

    QGroupBox* pre = GroupBox1;
    CheckBox1 = checkBox(pre, "Multiply by c =", { 14, 16, 113, 25 }, false, "Data = c * Data");
    Edit1 = edit(pre, { 136, 16, 49, 21 }, "");
    CheckBox2 = checkBox(pre, "Add a Constant a =", { 14, 48, 113, 17 }, false);
    Edit2 = edit(pre, { 136, 48, 49, 21 }, "");
    CheckBox3 = checkBox(pre, "Remove Outliers", { 14, 73, 105, 25 }, false, "Values that exceed 3 sigma a removed");
    Freq_dom_chkbx_
        = checkBox(pre, "Frequency Domain", { 14, 104, 113, 17 }, false, "See The Spectrum \n& Predict the noise Type");
    setHelpContext(Freq_dom_chkbx_, 1003);
    preProc_btn = button(pre, "PreProcess", { 112, 128, 89, 25 }, "Preprocess the data");
    setHelpContext(preProc_btn, 1004);

    QGroupBox* proc = GroupBox2;
    // Ticks and swatch colours are both taken from this one default style, so the controls start
    // out in step with each other.
    const SigmaTauStyle start; // the curves drawn at start-up
    Phase2Freq_chkbx_
        = checkBox(proc, "Phase to Frequency", { 8, 16, 185, 17 }, false, "x= y(k) - y(k-1)\nwhere y = Datat");
    setHelpContext(Phase2Freq_chkbx_, 1005);
    Relative_Chkbx = checkBox(proc, "Compute Relative Sigma ", { 8, 40, 185, 17 }, false, "D= D- mean(D)/mean(D)");
    setHelpContext(Relative_Chkbx, 1006);
    label(proc, "Tau(0)", { 24, 70 });
    Edit3 = edit(proc, { 24, 88, 57, 21 }, "1", "Sample periode");
    setHelpContext(Edit3, 1007);
    label(proc, "Confidence", { 120, 70 });
    Edit8 = edit(proc, { 120, 88, 57, 21 }, "",
        "Confidence : This value is used in the computation of the Confidence Interval.\n"
        "A Value of 68% means a one Sigam Confidence.\n"
        "90% is another Confidence used commonly.");
    setHelpContext(Edit8, 1008);
    // Each curve has a check box and a swatch on the same row, and sigmaTauStyle() must use the
    // same pairs: 6 with Shape1, 7 with Shape2, 8 with Shape3 and 4 with Shape4. The numbers in
    // the names do not follow the rows, so check the caption before rewiring one.
    CheckBox6 = checkBox(proc, "ADEV", { 8, 120, 57, 17 }, start.adev.shown, "Overlapping ALAN STD DEV");
    Shape1 = swatch(proc, start.adev.colour, { 72, 123, 17, 9 });
    CheckBox7 = checkBox(proc, "MDEV", { 8, 144, 57, 17 }, start.mdev.shown, "Modified ALLAN STD DEV");
    Shape2 = swatch(proc, start.mdev.colour, { 72, 149, 17, 9 });
    Proc_btn = button(proc, "Process", { 128, 144, 73, 25 });
    setHelpContext(Proc_btn, 1009);
    CheckBox8 = checkBox(proc, "TDEV", { 8, 168, 57, 17 }, start.tdev.shown, "Time ALLAN STD DEV");
    Shape3 = swatch(proc, start.tdev.colour, { 72, 174, 17, 9 });
    CheckBox4 = checkBox(proc, "HDEV", { 8, 192, 57, 17 }, start.hdev.shown, "Overlapping Hadamard STD DEV");
    Shape4 = swatch(proc, start.hdev.colour, { 72, 198, 17, 9 });
    label(proc, "Noise Type", { 120, 208 });
    // This box concerns the ADEV curve alone: its click handler redraws that curve, and the bars
    // appear with it.
    CheckBox9 = checkBox(proc, "Error Bar", { 8, 224, 81, 17 }, start.errorBars);
    NoiseType_Comb_ = new QComboBox(proc);
    NoiseType_Comb_->setGeometry(96, 224, 105, 21);
    // Items go in with the order of noise_names, so a combo index is also an index into that
    // table. The length is passed along because a string_view need not end in a null character.
    for (std::string_view name : noise_names)
        NoiseType_Comb_->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    NoiseType_Comb_->setPlaceholderText(QStringLiteral("Noise Type"));
    // Adding the first item to an empty combo box can make it current. Setting -1 after the loop
    // clears that, so the placeholder shows and no noise type counts as chosen.
    NoiseType_Comb_->setCurrentIndex(-1);
    NoiseType_Comb_->setToolTip(QStringLiteral("If you don't know Leave it. It will predicted from the spectrum "));
    setHelpContext(NoiseType_Comb_, 1010);

    QGroupBox* fit = GroupBox3;
    CheckBox10 = checkBox(fit, "Fixed Slope = ", { 8, 16, 97, 17 }, false);
    Edit4 = edit(fit, { 104, 16, 41, 21 }, "");
    label(fit, "Remove Points :", { 8, 48 });
    Edit5 = edit(fit, { 8, 72, 25, 21 }, "0");
    label(fit, "From the begining ", { 40, 74 });
    Fit_btn = button(fit, "Fit", { 152, 72, 49, 25 });
    Edit6 = edit(fit, { 8, 96, 25, 21 }, "1");
    label(fit, "From the End", { 40, 100 });
    Showline_chkbx_ = checkBox(fit, "Show the Line", { 8, 128, 105, 17 }, start.fitLine.shown);
    Shape5 = swatch(fit, start.fitLine.colour, { 115, 132, 17, 9 });

    // Tab order follows the work inside each group.
    const QList<QWidget*> order = { CheckBox1, Edit1, CheckBox2, Edit2, CheckBox3, Freq_dom_chkbx_, preProc_btn,
        Phase2Freq_chkbx_, Relative_Chkbx, Edit3, Edit8, CheckBox6, CheckBox7, CheckBox8, CheckBox4, CheckBox9,
        NoiseType_Comb_, Proc_btn, CheckBox10, Edit4, Edit5, Fit_btn, Edit6, Showline_chkbx_ };
    // Starts at 1 because each call links a control to the one before it: 24 controls need 23
    // links. The links are made front to back, since a later call can rearrange a chain already
    // built. A new control must be added to the list, or its place in the order depends on when it
    // was created.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    return Panel2;
}
