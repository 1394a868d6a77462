#include "support/Settle.h"

#include <QEventLoop>
#include <QTimer>

namespace bench
{

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench
