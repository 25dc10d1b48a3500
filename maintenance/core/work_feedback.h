#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

namespace maintenance {

// Called now and then during a long pack, unpack or copy, so the window can
// repaint, let its clock tick and move its progress bar; may be empty. The
// caller's function takes the percentage done (0 to 100, or -1 when the call
// only keeps the window alive), or nothing at all when it only wants the
// window alive. A step of the work hands a part of its range to each of its
// own steps, so every step counts from 0 to 1 within its own part.
class 保持响应
{
public:
    保持响应() = default;
    template <typename F>
    requires std::is_invocable_v<F &, int> 保持响应(F call) : m_call(std::move(call)) {}
    template <typename F>
    requires(!std::is_invocable_v<F &, int> && std::is_invocable_v<F &>) 保持响应(F call)
        : m_call([call = std::move(call)](int) mutable { call(); })
    {
    }

    explicit operator bool() const { return bool(m_call); }

    // Keeps the window alive without a new figure.
    void operator()() const
    {
        if (m_call)
            m_call(-1);
    }
    // done: how far this part of the work has come, 0 to 1.
    void 进度(double done) const
    {
        if (m_call)
            m_call(int(100 * (m_from + (m_to - m_from) * std::clamp(done, 0.0, 1.0))));
    }
    // The share from..to (each 0 to 1) of this part, for one of its steps.
    保持响应 部分(double from, double to) const
    {
        保持响应 part = *this;
        part.m_from = m_from + (m_to - m_from) * from;
        part.m_to = m_from + (m_to - m_from) * to;
        return part;
    }

private:
    std::function<void(int)> m_call;
    double m_from = 0;
    double m_to = 1;
};

} // namespace maintenance
