/*
 * Checks that errors and warnings reach the captured sink with their prefix and a trailing line
 * feed, and that emitting with no handler set does nothing.
 */
#include "pdf_converter/Diagnostics.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdfconv;

TEST(Diagnostics, prefixesMessagesAndEndsThemWithALineFeed)
{
    test::DiagnosticCapture capture;
    EmitError("Invalid metafile handle");
    EmitWarning("PS_INSIDEFRAME pen stype is not supported");
    ASSERT_EQ(capture.messages().size(), 2u);
    EXPECT_EQ(capture.messages()[0], "Error: Invalid metafile handle\n");
    EXPECT_EQ(capture.messages()[1], "Warning: PS_INSIDEFRAME pen stype is not supported\n");
}

TEST(Diagnostics, dropsMessagesWithoutASink)
{
    // An empty handler leaves no sink, so the error below has to be dropped quietly.
    setDiagnosticHandler({});
    EmitError("nobody listens"); // must neither crash nor print
    SUCCEED();
}
