/*
 * Keeps a stack of command scopes linked through m_outer, with the file-level `innermost` as its
 * top. The constructor pushes and the destructor pops, so scopes must end in reverse order of
 * creation. ActionsApart hides every scope for its lifetime and then restores the stack.
 */
#include "platform/basic/CommandScope.h"

#include "platform/basic/UserAction.h"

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

bool actionRuns()
{
    return innermost != nullptr;
}

ActionsApart::ActionsApart() : m_outside(innermost)
{
    innermost = nullptr;
}

ActionsApart::~ActionsApart()
{
    innermost = m_outside;
}

} // namespace basic
