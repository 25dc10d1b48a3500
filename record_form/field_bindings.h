#pragma once

#include "store/record_row.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class QLineEdit;

namespace record_form {

class RecordFormView;

// One entry of the mapping table: a certificate field, the control(s) that
// show it, how a stored value is shown and how the control is saved.
struct FieldBinding
{
    enum class Show {
        Text,            // the stored text
        BirthTime,       // date-time text; empty when its year is below 1900
        DateTime,        // date-time text, whatever the year
        CaptionElse,     // the button whose caption equals the value, else `fallback`
        ItemElseExtra,   // the equal item, else the value as an extra item of the list
        ItemElse,        // the equal item, else the item `fallback`
        BirthplaceClass, // a fixed caption selects its button and hides the box; other text: 单选框9 and the box
        StateLine,       // 该记录操作员 and 是否作废: the label 标签1 and the box 选择框1
    };
    enum class Save {
        Text,           // the edit box's text
        DateTime,       // the edit box's text read as a date-time
        CheckedCaption, // the checked button's caption, `unchecked` when none is
        SelectedItem,   // the selected item's text, empty when none
        Operator,       // new record: the operator; modification: kept
        Voided,         // new record: 选择框1 ticked; modification: ticked, or already voided
    };
    enum class Input { Text, Digits, DateTime, None };

    QString field;
    QStringList controls; // the radio buttons of a group in caption order, else the one control
    Show show;
    Save save;
    Input input = Input::None;
    QString fallback;  // Show::CaptionElse: the button chosen; Show::ItemElse: the item chosen
    QString unchecked; // Save::CheckedCaption: the value when no button is checked
};

// The one mapping table between the certificate fields and the form's
// controls: how each stored value is shown, and how each control is saved.
class FieldBindings
{
public:
    // Also fits every edit box to what its field can store (width in GBK
    // bytes, digits for the whole-number boxes); refusals reach the view's
    // inputRefused signal.
    explicit FieldBindings(RecordFormView &view);

    // Writes a value into an edit box so that it is read from its start: a
    // value wider than the box would otherwise show its end, the first
    // visible character cut in half.
    static void showText(QLineEdit *box, const QString &text);

    // Every field of the certificate file, in field order.
    static const QList<FieldBinding> &table();
    static const FieldBinding *forField(const QString &field);
    static const FieldBinding *forControl(const QString &controlName);

    // Puts every field of the record into its control (the record state line included).
    void show(const store::RecordRow &row);
    // Only the record state line (标签1 and 选择框1).
    void showStateLine(const store::RecordRow &row);
    // The 48 values in field order for a new record owned by the operator.
    QVariantList valuesForNew(const QString &operatorName) const;
    // The 48 values for writing back a modification; 该记录操作员 is left out
    // (an invalid QVariant) so it keeps its stored value.
    QVariantList valuesForModify() const;

private:
    enum class Purpose { New, Modify };

    QVariantList values(Purpose purpose, const QString &operatorName) const;
    QVariant value(const FieldBinding &binding, Purpose purpose, const QString &operatorName) const;
    void showOne(const FieldBinding &binding, const store::RecordRow &row);
    void showInCombo(const FieldBinding &binding, const QString &value);
    void installValidators();

    RecordFormView &m_view;
};

} // namespace record_form
