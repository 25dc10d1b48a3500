#pragma once

#include <QDateTime>
#include <QString>

namespace store {
class RecordRow;
}

namespace printing {

// What one certificate print needs: the record's values, plus the two
// identity numbers as the main window's boxes show them right now (the main
// page prints those, the side parts the stored fields).
struct CertificateValues
{
    QString 新生儿姓名;
    QString 性别;
    QDateTime 出生时间;
    QString 出生孕周;
    QString 健康状况;
    QString 体重;
    QString 身长;
    QString 省;
    QString 市;
    QString 县;
    QString 乡;
    QString 出生地点分类;
    QString 母亲姓名;
    QString 母亲年龄;
    QString 母亲国籍;
    QString 母亲民族;
    QString 母亲身份证号;
    QString 父亲姓名;
    QString 父亲年龄;
    QString 父亲国籍;
    QString 父亲民族;
    QString 父亲身份证号;
    QString 接生机构名称;
    QDateTime 签发日期;
    QString 出生医院;
    QString 家庭住址;
    QString 胞胎;

    QString 母亲身份证; // text of the box 母亲身份证
    QString 父亲身份证; // text of the box 父亲身份证

    static CertificateValues fromRecord(const store::RecordRow &record, const QString &母亲身份证,
                                        const QString &父亲身份证);
};

} // namespace printing
