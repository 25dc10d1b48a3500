/*
 * Copies a register record into plain values by field name, so the layout can work without the
 * record. Nothing is checked here: an unset date is passed on as it is, and hasDate in the layout
 * leaves it off the sheet.
 */
#include "printing/core/certificate_values.h"

#include "store/record_row.h"

using namespace Qt::StringLiterals;

namespace printing {

CertificateValues CertificateValues::fromRecord(const store::RecordRow &record, const QString &母亲身份证,
                                                const QString &父亲身份证)
{
    CertificateValues v;
    v.新生儿姓名 = record.text(u"新生儿姓名"_s);
    v.性别 = record.text(u"性别"_s);
    v.出生时间 = record.dateTime(u"出生时间"_s);
    v.出生孕周 = record.text(u"出生孕周"_s);
    v.健康状况 = record.text(u"健康状况"_s);
    v.体重 = record.text(u"体重"_s);
    v.身长 = record.text(u"身长"_s);
    v.省 = record.text(u"省"_s);
    v.市 = record.text(u"市"_s);
    v.县 = record.text(u"县"_s);
    v.乡 = record.text(u"乡"_s);
    v.出生地点分类 = record.text(u"出生地点分类"_s);
    v.母亲姓名 = record.text(u"母亲姓名"_s);
    v.母亲年龄 = record.text(u"母亲年龄"_s);
    v.母亲国籍 = record.text(u"母亲国籍"_s);
    v.母亲民族 = record.text(u"母亲民族"_s);
    v.母亲身份证号 = record.text(u"母亲身份证号"_s);
    v.父亲姓名 = record.text(u"父亲姓名"_s);
    v.父亲年龄 = record.text(u"父亲年龄"_s);
    v.父亲国籍 = record.text(u"父亲国籍"_s);
    v.父亲民族 = record.text(u"父亲民族"_s);
    v.父亲身份证号 = record.text(u"父亲身份证号"_s);
    v.接生机构名称 = record.text(u"接生机构名称"_s);
    v.签发日期 = record.dateTime(u"签发日期"_s);
    v.出生医院 = record.text(u"出生医院"_s);
    v.家庭住址 = record.text(u"家庭住址"_s);
    v.胞胎 = record.text(u"胞胎"_s);
    // These come from the caller, not the record, and are what 主页版面 prints, while 副联版面 prints the
    // stored 母亲身份证号 and 父亲身份证号. 当前证明值 passes the stored numbers, so there both pages agree.
    v.母亲身份证 = 母亲身份证;
    v.父亲身份证 = 父亲身份证;
    return v;
}

} // namespace printing
