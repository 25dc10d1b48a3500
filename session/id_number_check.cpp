#include "session/id_number_check.h"

#include "store/gbk_text.h"

namespace session {

bool 身份证号检查(const QString &number)
{
    if (number.isEmpty())
        return true;
    // A character GBK cannot hold gives -1 and so fails like any other wrong length.
    const int length = store::gbk::byteLength(number);
    return length == 15 || length == 18 || length == 10;
}

} // namespace session
