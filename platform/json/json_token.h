#pragma once

namespace tarvo {

// Token kinds of the streaming JSON reader, in the order the reader's users know them.
enum class TJsonToken {
    None,
    StartObject,
    StartArray,
    StartConstructor,
    PropertyName,
    Comment,
    Raw,
    Integer,
    Float,
    String,
    Boolean,
    Null,
    Undefined,
    EndObject,
    EndArray,
    EndConstructor,
    Date,
    Bytes,
    Oid,
    RegEx,
    DBRef,
    CodeWScope,
    MinKey,
    MaxKey,
};

}  // namespace tarvo
