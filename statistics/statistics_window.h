#pragma once

#include "statistics/core/birth_figures.h"
#include "statistics/core/statistics_period.h"
#include "statistics/statistics_run.h"

#include <QDialog>

#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;

namespace session {
class Session;
} // namespace session

namespace statistics {

// 统计分析窗口: the figures of the register (or the query result in view)
// for a range of birth dates, by month, quarter or year, as charts and
// tables; a chart saved as a picture, the tables exported, the pages printed.
class 统计分析窗口 : public QDialog
{
public:
    统计分析窗口(session::Session &session, QWidget *parent);
    ~统计分析窗口() override;

private:
    // One tab: a chart (or none) and its table.
    struct 页
    {
        QString 名称;
        QChartView *图 = nullptr;
        QTableView *表 = nullptr;
        QStandardItemModel *模型 = nullptr;
    };

    void 添加页(const QString &name, const QString &objectName, bool withChart);
    void 开始统计();
    void 取消统计();
    void 统计完成(std::optional<统计结果> result, const QString &error);
    void 显示进度();
    void 设为运行中(bool running);
    void 显示结果();
    void 保存图表();
    void 导出表格();
    void 打印();
    QString 标题文字() const;
    QString 所选文件别名() const;

    session::Session &m_session;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_grouping;
    QComboBox *m_scope;
    QPushButton *m_start;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QLabel *m_summary;
    QTabWidget *m_tabs;
    QPushButton *m_saveChart;
    QPushButton *m_exportTables;
    QPushButton *m_print;
    QList<页> m_pages;
    QTimer *m_progressTimer;
    统计运行 m_run;
    std::optional<统计结果> m_result;
    统计条件 m_shownCondition; // what m_result was counted for
    QString m_shownScope;
};

} // namespace statistics
