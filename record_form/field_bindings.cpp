/*
 * Ties record fields to the form controls by one table that says how a value is shown, how it is
 * read back and what may be typed. Construction puts width validators on the typed boxes; after
 * that show writes a row into the widgets, and valuesForNew or valuesForModify reads them back as
 * a list in schema order. Between the two, the widgets alone hold the edited values. Field names
 * must match the schema's exactly, since a name without a match gets neither a validator nor a
 * saved value.
 */
#include "record_form/field_bindings.h"

#include "platform/gbk_width_validator.h"
#include "record_form/record_form_view.h"
#include "store/date_text.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace record_form {

namespace {

using Show = FieldBinding::Show;
using Save = FieldBinding::Save;
using Input = FieldBinding::Input;

// The control is taken to have the field's name unless another is given, as for 母亲身份证号, whose box
// is 母亲身份证.
FieldBinding text(const QString &field, const QString &control = {})
{
    return {field, {control.isEmpty() ? field : control}, Show::Text, Save::Text, Input::Text, {}, {}};
}

FieldBinding digits(const QString &field)
{
    return {field, {field}, Show::Text, Save::Text, Input::Digits, {}, {}};
}

// The last two arguments differ in kind: fallback is the name of a button, used when showing,
// while unchecked is a value, used when saving. For 性别, an unknown stored text checks 单选框1, and no
// checked button saves "女".
FieldBinding radios(const QString &field, const QStringList &buttons, const QString &fallback, const QString &unchecked)
{
    return {field, buttons, Show::CaptionElse, Save::CheckedCaption, Input::None, fallback, unchecked};
}

// A stored value missing from the list is added to it, so it survives a save.
FieldBinding combo(const QString &field, const QString &control)
{
    return {field, {control}, Show::ItemElseExtra, Save::SelectedItem, Input::None, {}, {}};
}

QList<FieldBinding> buildTable()
{
    // Two fields share these controls. Looking up either control by name gives the entry listed
    // first, 该记录操作员.
    const QStringList stateLine = {u"标签1"_s, u"选择框1"_s};
    return {
        text(u"出生证编号"_s),
        text(u"新生儿姓名"_s),
        radios(u"性别"_s, {u"单选框1"_s, u"单选框2"_s}, u"单选框1"_s, u"女"_s),
        {u"出生时间"_s, {u"出生时间"_s}, Show::BirthTime, Save::DateTime, Input::DateTime, {}, {}},
        text(u"出生孕周"_s),
        radios(u"畸形"_s, {u"有"_s, u"无"_s}, u"有"_s, u"无"_s),
        text(u"畸形种类"_s),
        combo(u"分娩方式"_s, u"分娩方式"_s),
        // A record saved with no button checked stores an empty text here.
        radios(u"健康状况"_s, {u"单选框3"_s, u"单选框4"_s, u"单选框5"_s}, u"单选框3"_s, {}),
        digits(u"体重"_s),
        digits(u"身长"_s),
        radios(u"计划生育"_s, {u"是"_s, u"否"_s}, u"否"_s, u"否"_s),
        digits(u"孕次"_s),
        digits(u"产次"_s),
        combo(u"产时并发症"_s, u"组合框2"_s),
        text(u"省"_s),
        text(u"市"_s),
        text(u"县"_s),
        text(u"乡"_s),
        {u"出生地点分类"_s,
         {u"出生地点分类"_s, u"单选框6"_s, u"单选框7"_s, u"单选框8"_s, u"单选框9"_s},
         Show::BirthplaceClass,
         Save::Text,
         Input::Text,
         u"单选框9"_s,
         {}},
        text(u"母亲姓名"_s),
        digits(u"母亲年龄"_s),
        text(u"母亲国籍"_s),
        text(u"母亲民族"_s),
        text(u"母亲身份证号"_s, u"母亲身份证"_s),
        combo(u"母亲文化程度"_s, u"组合框3"_s),
        text(u"母亲职业"_s),
        text(u"母亲工作单位"_s),
        text(u"父亲姓名"_s),
        digits(u"父亲年龄"_s),
        text(u"父亲国籍"_s),
        text(u"父亲民族"_s),
        text(u"父亲身份证号"_s, u"父亲身份证"_s),
        combo(u"父亲文化程度"_s, u"组合框4"_s),
        text(u"父亲职业"_s),
        text(u"父亲工作单位"_s),
        text(u"接生机构名称"_s),
        {u"签发日期"_s, {u"签发日期"_s}, Show::DateTime, Save::DateTime, Input::DateTime, {}, {}},
        combo(u"血型"_s, u"血型"_s),
        text(u"出生医院"_s),
        text(u"家庭住址"_s),
        combo(u"胎方位"_s, u"组合框1"_s),
        text(u"户籍地址"_s),
        text(u"出生编号"_s),
        {u"该记录操作员"_s, stateLine, Show::StateLine, Save::Operator, Input::None, {}, {}},
        {u"是否作废"_s, stateLine, Show::StateLine, Save::Voided, Input::None, {}, {}},
        text(u"备注"_s),
        // Any value outside the list counts as "其它".
        {u"胞胎"_s, {u"胞胎"_s}, Show::ItemElse, Save::SelectedItem, Input::None, u"其它"_s, {}},
    };
}

// An invalid time is shown as the unset date, so the formatter is never given an invalid value.
QString dateTimeShown(const QDateTime &value)
{
    return store::dates::dateTimeText(value.isValid() ? value : store::dates::unset());
}

} // namespace

FieldBindings::FieldBindings(RecordFormView &view) : m_view(view)
{
    installValidators();
}

const QList<FieldBinding> &FieldBindings::table()
{
    // Built on first use and kept until the program ends, so the pointers handed out by the two
    // lookups stay valid.
    static const QList<FieldBinding> bindings = buildTable();
    return bindings;
}

const FieldBinding *FieldBindings::forField(const QString &field)
{
    for (const FieldBinding &binding : table()) {
        if (binding.field == field)
            return &binding;
    }
    return nullptr;
}

// With shared controls the first entry in table order wins. A control that no entry lists gives
// null, which callers must rule out before using the result.
const FieldBinding *FieldBindings::forControl(const QString &controlName)
{
    for (const FieldBinding &binding : table()) {
        if (binding.controls.contains(controlName))
            return &binding;
    }
    return nullptr;
}

void FieldBindings::installValidators()
{
    const store::FieldList fields = store::schema::证明字段();
    for (const FieldBinding &binding : table()) {
        // Date-time boxes get no validator here, and the other kinds have no typed input.
        if (binding.input != Input::Text && binding.input != Input::Digits)
            continue;
        auto field = std::find_if(fields.cbegin(), fields.cend(),
                                  [&binding](const store::字段定义 &f) { return f.name == binding.field; });
        if (field == fields.cend())
            continue;
        // The first control of a typed entry must be its edit box; here as in showing and saving,
        // it is fetched by that position.
        QLineEdit *edit = m_view.edit(binding.controls.first());
        auto *validator =
            new platform::GbkWidthValidator(edit, binding.field, field->width, binding.input == Input::Digits);
        edit->setValidator(validator);
        QObject::connect(validator, &platform::GbkWidthValidator::refused, &m_view, &RecordFormView::inputRefused);
    }
}

void FieldBindings::showText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    // setText leaves the cursor at the end, which would scroll a long text so that its beginning
    // is out of sight.
    box->setCursorPosition(0);
}

void FieldBindings::show(const store::RecordRow &row)
{
    for (const FieldBinding &binding : table())
        showOne(binding, row);
}

void FieldBindings::showStateLine(const store::RecordRow &row)
{
    // One entry is enough, because the state line case reads both the operator and the void mark
    // from the row, whichever of the two entries leads there.
    showOne(*forField(u"是否作废"_s), row);
}

void FieldBindings::showOne(const FieldBinding &binding, const store::RecordRow &row)
{
    const QString value = row.text(binding.field);
    switch (binding.show) {
    case Show::Text:
        showText(m_view.edit(binding.controls.first()), value);
        break;
    case Show::BirthTime: {
        const QDateTime time = row.dateTime(binding.field);
        // An unset birth time leaves the box empty, whereas the DateTime case below writes the
        // unset date out as text.
        showText(m_view.edit(binding.controls.first()), store::dates::isUnset(time) ? QString() : dateTimeShown(time));
        break;
    }
    case Show::DateTime:
        showText(m_view.edit(binding.controls.first()), dateTimeShown(row.dateTime(binding.field)));
        break;
    case Show::CaptionElse: {
        // Starts from the fallback button and replaces it when a caption equals the stored text.
        // Captions are also what is saved, so rewording one would stop older records from matching
        // it. setChecked does not emit clicked, so showing a record is not taken for a clerk's
        // choice.
        QRadioButton *chosen = m_view.radio(binding.fallback);
        for (const QString &name : binding.controls) {
            if (m_view.radio(name)->text() == value)
                chosen = m_view.radio(name);
        }
        chosen->setChecked(true);
        break;
    }
    case Show::ItemElseExtra:
    case Show::ItemElse:
        showInCombo(binding, value);
        break;
    case Show::BirthplaceClass: {
        QLineEdit *box = m_view.edit(binding.controls.first());
        QRadioButton *chosen = m_view.radio(binding.fallback);
        // The first control is the edit box, so the search starts at the second. The fallback's
        // own caption is not compared, as that button stands for every free text.
        for (const QString &name : binding.controls.mid(1)) {
            if (name != binding.fallback && m_view.radio(name)->text() == value)
                chosen = m_view.radio(name);
        }
        chosen->setChecked(true);
        // The box gets the value even when it is hidden, because saving reads the box and not the
        // buttons.
        showText(box, value);
        box->setVisible(chosen == m_view.radio(binding.fallback));
        break;
    }
    case Show::StateLine: {
        const bool voided = row.logical(u"是否作废"_s);
        QString line = u"该记录操作员："_s + row.text(u"该记录操作员"_s);
        if (voided)
            line += u"　该记录已作废！"_s;
        m_view.标签1->setText(line);
        // The tick is cleared for each record, so one set for an earlier record cannot carry over;
        // a voided record does not offer the box at all.
        m_view.选择框1->setChecked(false);
        m_view.选择框1->setVisible(!voided);
        break;
    }
    }
}

void FieldBindings::showInCombo(const FieldBinding &binding, const QString &value)
{
    QComboBox *box = m_view.combo(binding.controls.first());
    // Drop what an earlier record added, so the list offers only its own items
    // and the stored value of this record.
    const int fixedItems = int(RecordFormView::comboItems(box->objectName()).size());
    // Added items sit at the end. With four fixed items and one added, the count is 5, and index 4
    // is removed.
    while (box->count() > fixedItems)
        box->removeItem(box->count() - 1);

    int index = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Here an unknown value is replaced by the fallback item, so saving the record then stores
    // "其它" in its place.
    if (index < 0 && binding.show == Show::ItemElse)
        index = box->findText(binding.fallback, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        // A value outside the list is shown as it stands, so that saving the
        // record unchanged keeps it instead of storing another record's choice.
        box->addItem(value);
        // An empty value missing from the list takes this path too and becomes a blank item, so a
        // record without a choice is not shown with one.
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

QVariantList FieldBindings::valuesForNew(const QString &operatorName) const
{
    return values(Purpose::New, operatorName);
}

QVariantList FieldBindings::valuesForModify() const
{
    return values(Purpose::Modify, {});
}

// Gives one entry per schema field, in schema order. A field without a binding still takes its
// place with an invalid QVariant; leaving it out would shift the values after it onto the wrong
// fields.
QVariantList FieldBindings::values(Purpose purpose, const QString &operatorName) const
{
    QVariantList result;
    for (const store::字段定义 &field : store::schema::证明字段()) {
        const FieldBinding *binding = forField(field.name);
        result.append(binding ? value(*binding, purpose, operatorName) : QVariant());
    }
    return result;
}

QVariant FieldBindings::value(const FieldBinding &binding, Purpose purpose, const QString &operatorName) const
{
    switch (binding.save) {
    case Save::Text:
        return m_view.edit(binding.controls.first())->text();
    case Save::DateTime:
        return store::dates::parse(m_view.edit(binding.controls.first())->text());
    case Save::CheckedCaption:
        // The caption itself is stored, not the button's position, so buttons can be reordered
        // without changing what saved records mean.
        for (const QString &name : binding.controls) {
            if (m_view.radio(name)->isChecked())
                return m_view.radio(name)->text();
        }
        return binding.unchecked;
    case Save::SelectedItem: {
        const QComboBox *box = m_view.combo(binding.controls.first());
        // No selection is saved as empty text, the same reading the choice handler uses when it
        // compares with the stored value.
        return box->currentIndex() < 0 ? QString() : box->currentText();
    }
    case Save::Operator:
        // Only a new record takes the operator's name; a modification passes an invalid QVariant,
        // so the empty name given by valuesForModify is not used.
        return purpose == Purpose::New ? QVariant(operatorName) : QVariant();
    case Save::Voided:
        // A voided record keeps its mark whatever the box says: the register
        // object sees to that from the stored record, not from this widget.
        return m_view.选择框1->isChecked();
    }
    return {};
}

} // namespace record_form
