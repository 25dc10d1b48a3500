#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeView;

namespace record_form {

// The controls of the certificate form, laid out in their group boxes, plus the
// record list group. Controls carry their field or control names as objectName;
// the view holds no record logic.
class RecordFormView : public QWidget
{
    Q_OBJECT

public:
    explicit RecordFormView(QWidget *parent = nullptr);

    QLineEdit *edit(const QString &name) const;       // e.g. u"母亲身份证"_s, u"出生时间"_s, u"备注"_s
    QRadioButton *radio(const QString &name) const;   // e.g. u"单选框1"_s, u"有"_s
    QComboBox *combo(const QString &name) const;      // e.g. u"组合框1"_s, u"胞胎"_s
    QList<QLineEdit *> edits() const;                 // every edit box of the form

    QLabel *标签1 = nullptr;       // record state line
    QCheckBox *选择框1 = nullptr;  // "该记录作废"
    QLabel *提示3 = nullptr;       // "共有…条记录！"
    QTreeView *超级列表框1 = nullptr;
};

} // namespace record_form
