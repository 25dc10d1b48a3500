#pragma once

#include "audit/core/change_entries.h"
#include "record_form/choice_handlers.h"
#include "record_form/field_bindings.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/date_text.h"
#include "store/schema.h"
#include "support/gui/fake_platform.h"

#include <QAction>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantMap>

namespace testing_support {

// Register values in field order: the demonstration record with some fields replaced.
inline QVariantList certificateValues(const QVariantMap &changes = {})
{
    QVariantList values = store::schema::示范记录();
    const store::FieldList fields = store::schema::证明字段();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).name == it.key())
                values[i] = it.value();
        }
    }
    return values;
}

inline qsizetype certificateIndex(const QString &field)
{
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name == field)
            return i;
    }
    return -1;
}

// Types text key by key, as the keyboard does (QTest's key clicks take ASCII only).
inline void type(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The certificate form with its mapping table and entry handlers, over a
// register file of its own holding the records the test gives.
struct FormViewFixture
{
    QTemporaryDir dir;
    FakePlatform platform;
    session::Session context{dir.path(), platform.get(), audit::改动条目()};
    QWidget window;
    record_form::RecordFormView *view = new record_form::RecordFormView(&window);
    record_form::FieldBindings bindings{*view};
    record_form::ChoiceHandlers choices{*view, context};

    FormViewFixture()
    {
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(696, 550);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = dir.filePath(QStringLiteral("sj.kx"));
        QVERIFY(context.engine.create(path, store::schema::证明字段()));
        QVERIFY(context.engine.open(path));
    }

    // Appends a record, makes it current and shows it, as moving to it does.
    void showRecord(const QVariantMap &changes = {})
    {
        store::RecordHandle sj = context.engine.file(QStringLiteral("sj"));
        QVERIFY(sj.add(certificateValues(changes)));
        sj.last();
        bindings.show(sj.currentRow());
    }

    QVariant savedForModify(const QString &field) const
    {
        return bindings.valuesForModify().value(certificateIndex(field));
    }

    bool modifying() const { return context.登记.编辑状态() == session::EditMode::修改; }
};

} // namespace testing_support
