/*
 * Opens first-run data files in a temporary folder at the fixture clock's date and keeps the
 * reason for a failure as text.
 */
#include "support/core/session_fixture.h"

#include "audit/core/change_entries.h"
#include "store/data_files.h"
#include "store/password_hash.h"

using namespace Qt::StringLiterals;

namespace testing_support {

SessionFixture::SessionFixture()
{
    store::passwords::useFastCostForTests();
    if (!m_dir.isValid()) {
        m_failure = u"no temporary folder"_s;
        return;
    }
    session = std::make_unique<session::Session>(
        m_dir.path(),
        platform::Platform{m_messages, m_files, m_fonts, m_printer, m_browser, clock, m_formPrinter, m_passphrases},
        audit::改动条目());
    const auto opened =
        store::openDataFiles(session->engine, session->root, clock.now().date(), session->settings.初始密码);
    // ok() only tests for empty text, so a failure without a message is given one.
    if (!opened.ok)
        m_failure = opened.message.isEmpty() ? u"data files did not open"_s : opened.message;
}

SessionFixture::~SessionFixture()
{
    // Null when the temporary folder could not be made.
    if (session)
        session->engine.closeAll();
}

} // namespace testing_support
