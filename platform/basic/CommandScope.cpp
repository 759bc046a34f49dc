#include "platform/basic/CommandScope.h"

namespace basic {

namespace {

CommandScope *innermost = nullptr;

} // namespace

CommandScope::CommandScope() : m_outer(innermost)
{
    innermost = this;
}

CommandScope::~CommandScope()
{
    innermost = m_outer;
}

bool CommandScope::cancelled()
{
    return innermost && innermost->m_cancelled;
}

void CommandScope::cancel()
{
    if (innermost)
        innermost->m_cancelled = true;
}

} // namespace basic
