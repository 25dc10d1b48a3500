#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeView;

namespace record_form {

class FormRadioButton;

// The controls of the certificate form, laid out in their group boxes, plus the
// record list group. Controls carry their field or control names as objectName;
// the view holds no record logic.
class RecordFormView : public QWidget
{
    Q_OBJECT

public:
    explicit RecordFormView(QWidget *parent = nullptr);

    QLineEdit *edit(const QString &name) const;     // e.g. u"母亲身份证"_s, u"出生时间"_s, u"备注"_s
    QRadioButton *radio(const QString &name) const; // e.g. u"单选框1"_s, u"有"_s
    QComboBox *combo(const QString &name) const;    // e.g. u"组合框1"_s, u"胞胎"_s
    QList<QLineEdit *> edits() const;               // every edit box of the form
    QList<QRadioButton *> radios() const;           // every radio button of the form
    QList<QComboBox *> combos() const;              // every combo box of the form
    QGroupBox *groupBox(const QString &title) const; // "新生儿情况", "家庭情况", "备注", "发证机构", "记录列表"

    // The fixed items a combo box offers, in list order.
    static QStringList comboItems(const QString &name);
    // The controls in keyboard order; birthplace buttons, which are no Tab stops, excluded.
    static QStringList tabOrder();

    QLabel *标签1 = nullptr;      // record state line
    QCheckBox *选择框1 = nullptr; // "该记录作废"
    QLabel *提示3 = nullptr;      // "共有…条记录！"
    QTreeView *超级列表框1 = nullptr;

signals:
    // An edit box refused a keystroke or paste (too wide, or a character that
    // cannot be stored); the text says why, naming the field.
    void inputRefused(const QString &message);

private:
    class Row;

    void build新生儿情况();
    void build家庭情况();
    void build备注();
    void build发证机构();
    void build记录列表();
    void setKeyboardOrder();

    QLineEdit *makeEdit(QWidget *parent, const QString &name);
    FormRadioButton *makeRadio(QWidget *parent, const QString &name, const QString &caption);
    QComboBox *makeCombo(QWidget *parent, const QString &name);
    QWidget *control(const QString &name) const;

    QHash<QString, QGroupBox *> m_groups;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QRadioButton *> m_radios;
    QHash<QString, QComboBox *> m_combos;
    QList<QLineEdit *> m_editList;
    QList<QRadioButton *> m_radioList;
    QList<QComboBox *> m_comboList;
};

} // namespace record_form
