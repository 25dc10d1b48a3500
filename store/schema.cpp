/*
 * Supplies the column layouts of the record files and the rows a first run puts in them. A caller
 * gets a layout by file name through fieldsFor or straight from one of the four list functions;
 * the first-run functions return bare values without names. Value and field meet by position
 * alone, so a layout and its row have to be changed together, in the same order.
 */
#include "store/schema.h"

#include "store/aliases.h"
#include "store/date_text.h"
#include "store/operator_type.h"
#include "store/password_hash.h"

#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace store::schema {

namespace {

// Width is 20 unless the caller says otherwise, as 备注 does with 100 and the user fields with 8 or
// 128.
字段定义 text(const QString &name, int width = 20)
{
    return {name, FieldType::Text, width};
}

字段定义 dateTime(const QString &name)
{
    return {name, FieldType::DateTime, 20};
}

字段定义 logical(const QString &name)
{
    return {name, FieldType::Logical, 20};
}

字段定义 integer(const QString &name)
{
    return {name, FieldType::Integer, 20};
}

} // namespace

// Built from the same aliases fieldsFor compares against, so each name returned here leads back to
// a layout there.
QStringList standingFileNames()
{
    return {别名::文件名(别名::sj), 别名::文件名(别名::mr), 别名::文件名(别名::id), 别名::文件名(别名::yh)};
}

// fieldsFor has no branch for this name and answers it with an empty list.
QString ledgerFileName()
{
    return u"zj.kx"_s;
}

// A field put in the middle moves the later ones along, and 示范记录 then needs a value at the same
// place.
FieldList 证明字段()
{
    return {
        text(u"出生证编号"_s),   text(u"新生儿姓名"_s),   text(u"性别"_s),       dateTime(u"出生时间"_s),
        text(u"出生孕周"_s),     text(u"畸形"_s),         text(u"畸形种类"_s),   text(u"分娩方式"_s),
        text(u"健康状况"_s),     text(u"体重"_s),         text(u"身长"_s),       text(u"计划生育"_s),
        text(u"孕次"_s),         text(u"产次"_s),         text(u"产时并发症"_s), text(u"省"_s),
        text(u"市"_s),           text(u"县"_s),           text(u"乡"_s),         text(u"出生地点分类"_s),
        text(u"母亲姓名"_s),     text(u"母亲年龄"_s),     text(u"母亲国籍"_s),   text(u"母亲民族"_s),
        text(u"母亲身份证号"_s), text(u"母亲文化程度"_s), text(u"母亲职业"_s),   text(u"母亲工作单位"_s),
        text(u"父亲姓名"_s),     text(u"父亲年龄"_s),     text(u"父亲国籍"_s),   text(u"父亲民族"_s),
        text(u"父亲身份证号"_s), text(u"父亲文化程度"_s), text(u"父亲职业"_s),   text(u"父亲工作单位"_s),
        text(u"接生机构名称"_s), dateTime(u"签发日期"_s), text(u"血型"_s),       text(u"出生医院"_s),
        text(u"家庭住址"_s),     text(u"胎方位"_s),       text(u"户籍地址"_s),   text(u"出生编号"_s),
        text(u"该记录操作员"_s), logical(u"是否作废"_s),  text(u"备注"_s, 100),  text(u"胞胎"_s),
    };
}

FieldList 模板字段()
{
    return {text(u"性别"_s), text(u"省"_s),           text(u"市"_s),          text(u"县"_s),
            text(u"乡"_s),   text(u"出生地点分类"_s), text(u"接生机构名称"_s)};
}

FieldList 用户字段()
{
    // The password and the hint answer hold an Argon2id string (crypto_pwhash_STRBYTES
    // is 128 including its terminator); the other three stay at the old width of 8.
    return {text(u"用户名"_s, 8), text(u"密码"_s, 128), text(u"密码提示问题"_s, 8), text(u"密码回答问题"_s, 128),
            text(u"类型"_s, 8)};
}

// The two coordinates are text but the font sizes are integers, so 首次设置记录 quotes 220 and 240 and
// gives 60 and 40 bare.
FieldList 设置字段()
{
    return {text(u"横坐标"_s),      text(u"纵坐标"_s),   integer(u"dyxz"_s),     text(u"标题"_s),
            integer(u"标题字号"_s), text(u"单位"_s),     integer(u"单位字号"_s), text(u"标题字体"_s),
            text(u"单位字体"_s),    text(u"报表字体"_s), integer(u"报表字号"_s), integer(u"yy"_s)};
}

FieldList fieldsFor(const QString &fileName)
{
    // Folder, last suffix and case are dropped: D:/data/SJ.KX becomes sj. Only the last suffix
    // goes, so a scratch name such as .sj.kx.AbCdEf.tmp becomes .sj.kx.abcdef and matches nothing.
    const QString alias = QFileInfo(fileName).completeBaseName().toLower();
    if (alias == 别名::sj || alias == 别名::cx || alias == 别名::cx1 || alias == 别名::sj1)
        return 证明字段();
    if (alias == 别名::mr)
        return 模板字段();
    if (alias == 别名::yh)
        return 用户字段();
    if (alias == 别名::id)
        return 设置字段();
    // An unknown name raises no error; the empty list is the caller's only sign of it.
    return {};
}

QVariantList 示范记录()
{
    // Issued the week the child was born, as a ward issues them: a sample
    // issued years after its birth would be the first thing the data check
    // questions. A date at midnight, as a date typed without a time.
    const QDateTime 签发日期 = dates::parse(u"2003年12月20日"_s);
    // Forty-eight values for the forty-eight fields of 证明字段: 医院, the twentieth, lands in 出生地点分类,
    // and 签发日期 is the thirty-eighth.
    return {
        u"20030917"_s,
        u"示范一"_s,
        u"男"_s,
        dates::parse(u"2003年12月13日21时3分"_s),
        u"42"_s,
        u"无"_s,
        u""_s,
        u"自然"_s,
        u"良好"_s,
        u"3500"_s,
        u"50"_s,
        u"是"_s,
        u"1"_s,
        u"1"_s,
        u"无"_s,
        u"示例"_s,
        u"样板"_s,
        u"大概"_s,
        u"大在"_s,
        u"医院"_s,
        u"示范娘"_s,
        u"28"_s,
        u"中国"_s,
        u"汉"_s,
        u"123456789123456789"_s,
        u"大学"_s,
        u"售票员"_s,
        u"汽车公司"_s,
        u"示范爹"_s,
        u"26"_s,
        u"中国"_s,
        u"汉"_s,
        u"123456789123456789"_s,
        u"大学"_s,
        u"律师"_s,
        u"示范律师楼"_s,
        u"样板市妇幼保健院"_s,
        签发日期,
        u"O型"_s,
        u"试点卫生院"_s,
        u"试点银行"_s,
        u"头"_s,
        u"范例省模范市"_s,
        u"wh20031213"_s,
        u"超级用户"_s,
        false,
        u""_s,
        u""_s,
    };
}

QVariantList 首次模板记录()
{
    return {u"男"_s, u"范例"_s, u"样例"_s, u"试点"_s, u"大大"_s, u"医院"_s, u"样例市试点卫生院"_s};
}

QVariantList 首次设置记录()
{
    return {u"220"_s,  u"240"_s, 0, u"请在系统设置里设置"_s, 60, u"请在系统设置里设置"_s, 40, u"宋体"_s, u"宋体"_s,
            u"宋体"_s, 40,       0};
}

QList<QVariantList> 首次用户记录(const QString &初始密码)
{
    // Each value gets its own salt, so the four hashes differ although the text is the same.
    QList<QVariantList> users;
    // The administrator's row comes first, the ordinary user's second.
    for (const auto &[name, type] :
         {std::pair{u"超级用户"_s, 操作员类型::管理员}, std::pair{u"普通用户"_s, 操作员类型::普通用户}})
        users.append({name, passwords::hash(初始密码), 初始密码, passwords::hash(初始密码), 类型文字(type)});
    return users;
}

} // namespace store::schema
