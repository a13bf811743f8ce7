/*
 * Checks that textFormOfName gives the record form to names ending in a JSON-lines extension, in
 * any letter case and also under a compression suffix, and the document form to all other names.
 */
#include "platform/json/text_form.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(TextFormOfName, JsonLinesNamesAreRecords) {
    const struct {
        const char* name;
        TextForm form;
    } cases[] = {
        {"/logs/app.jsonl", TextForm::Records},
        {"export.NDJSON", TextForm::Records},
        {"a.ldjson", TextForm::Records},
        {"a.jsonlines", TextForm::Records},
        {"/logs/app.jsonl.gz", TextForm::Records},
        {"app.ndjson.zst", TextForm::Records},
        {"app.jsonl.bz2", TextForm::Records},
        {"app.jsonl.xz", TextForm::Records},
        {"app.json", TextForm::Document},
        {"app.json.gz", TextForm::Document},
        {"app.jsonl.txt", TextForm::Document},
        {"/data.jsonl/app.json", TextForm::Document},
        {"app.gz", TextForm::Document},
        {"", TextForm::Document},
    };
    // Only the last part of the path counts: a folder named like a records file, an extension
    // followed by one that is not a compression suffix, and the empty name all give the document
    // form.
    for (const auto& c : cases) {
        EXPECT_EQ(textFormOfName(c.name), c.form) << c.name;
    }
}

}  // namespace
}  // namespace tarvo
