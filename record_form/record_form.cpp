// Placeholder until the record form lands: the group boxes at their places, no controls.
#include "record_form/record_form.h"

#include "app/app_context.h"
#include "app/edit_modes.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace record_form {

struct RecordForm::Private
{
    app::AppContext &context;
    app::EditModes &editModes;
};

RecordForm::RecordForm(app::AppContext &context, app::EditModes &editModes, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(Private{context, editModes}))
{
    auto box = [this](const QString &title, QRect rect) {
        auto *group = new QGroupBox(title, this);
        group->setGeometry(rect);
        return group;
    };
    box(u"新生儿情况"_s, {4, 0, 536, 176});
    box(u"家庭情况"_s, {4, 178, 536, 190});
    box(u"备注"_s, {4, 368, 536, 35});
    box(u"发证机构"_s, {4, 405, 536, 40});
    auto *list = box(u"记录列表"_s, {543, 1, 143, 443});
    auto *hint = new QLabel(list);
    hint->setObjectName(u"提示3"_s);
    hint->setGeometry(6, 16, 131, 16);
    auto *view = new QTreeView(list);
    view->setObjectName(u"超级列表框1"_s);
    view->setGeometry(4, 34, 135, 403);
}

RecordForm::~RecordForm() = default;

void RecordForm::显示当前记录() {}
void RecordForm::刷新记录列表() {}
void RecordForm::更新记录计数() {}
void RecordForm::显示返回记录() {}
void RecordForm::更新记录总数提示() {}
void RecordForm::首记录() {}
void RecordForm::上一记录() {}
void RecordForm::下一记录() {}
void RecordForm::尾记录() {}
void RecordForm::开始新增() {}
bool RecordForm::保存新增() { return false; }
void RecordForm::保存修改() {}
void RecordForm::撤消编辑() {}
void RecordForm::删除当前记录() {}
void RecordForm::确认保存修改() {}

} // namespace record_form
