#pragma once

#include "store/record_row.h"

#include <QVariantList>

namespace record_form {

class RecordFormView;

// The one mapping table between the certificate fields and the form's
// controls: how each stored value is shown, and how each control is saved.
class FieldBindings
{
public:
    explicit FieldBindings(RecordFormView &view);

    // Puts every field of the record into its control (the record state line included).
    void show(const store::RecordRow &row);
    // The 48 values in field order for a new record owned by the operator.
    QVariantList valuesForNew(const QString &operatorName) const;
    // The 48 values for writing back a modification; 该记录操作员 is left out
    // (an invalid QVariant) so it keeps its stored value.
    QVariantList valuesForModify() const;

private:
    RecordFormView &m_view;
};

} // namespace record_form
