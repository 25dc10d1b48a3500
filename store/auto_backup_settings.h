#pragma once

#include <QString>

namespace store {

enum class 自动备份节奏 { 不自动, 每次退出时, 每天首次登录时 };

// How this workstation backs up by itself, as an administrator set it in
// 工具 → 自动备份设置; kept in the settings file beside the data folder.
struct 自动备份设置
{
    QString 文件夹;
    自动备份节奏 节奏 = 自动备份节奏::不自动;
    int 保留份数 = 30;

    static constexpr int 最少保留 = 1;
    static constexpr int 最多保留 = 999;

    // Missing or unreadable keys keep their defaults.
    static 自动备份设置 load(const QString &root);
    // False when the settings file could not be written.
    bool save(const QString &root) const;
};

} // namespace store
