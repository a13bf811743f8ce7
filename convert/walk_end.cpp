/*
 * Turns how a token walk ended into a WalkEnd and then into UTF-8 notices for the user. A reader
 * that ran out of tokens is judged by its depth. A raised failure is rethrown and sorted by its
 * type. The notice functions build their strings only from the WalkEnd or RecordFailure fields.
 */
#include "convert/walk_end.h"

namespace tarvo {

template <typename Unit>
WalkEnd walkEndOf(const BasicJsonReader<Unit>& reader) {
    WalkEnd end;
    // Depth counts the containers still open when the tokens ran out, and zero means the text was
    // complete.
    end.openContainers = reader.Depth();
    end.kind = end.openContainers == 0 ? WalkEnd::Kind::Complete : WalkEnd::Kind::QuietEnd;
    return end;
}

WalkEnd walkEndOf(std::exception_ptr failure) {
    WalkEnd end;
    // Failed is the default and is kept for every failure that is not the reader's own.
    end.kind = WalkEnd::Kind::Failed;
    try {
        // Rethrowing lets the catch clauses sort the failure. The reader's exception is tried
        // first, so its line, position and later-line flag are kept, while other std::exception
        // types keep only their message.
        std::rethrow_exception(failure);
    } catch (const EJsonReaderException& error) {
        end.kind = WalkEnd::Kind::ReaderError;
        end.message = error.What();
        end.line = error.Line();
        end.position = error.Position();
        end.valueOnLaterLine = error.ValueOnLaterLine();
    } catch (const std::exception& error) {
        end.message = error.what();
    } catch (...) {
        end.message = "The walk ended by an unknown failure";
    }
    return end;
}

std::string walkEndNotice(const WalkEnd& end) {
    switch (end.kind) {
        case WalkEnd::Kind::Complete:
            return {};
        case WalkEnd::Kind::QuietEnd:
            return "The text ends inside " + std::to_string(end.openContainers) +
                   (end.openContainers == 1 ? " open container" : " open containers");
        case WalkEnd::Kind::ReaderError:
            return "Stopped at line " + std::to_string(end.line) + ", position " +
                   std::to_string(end.position) + ": " + end.message;
        case WalkEnd::Kind::Stopped:
            return "Stopped";
        case WalkEnd::Kind::Failed:
            // Failed goes past the switch, as does any kind value not listed, and shows its
            // message after "Stopped: ".
            break;
    }
    return "Stopped: " + end.message;
}

std::string recordFailureText(const RecordFailure& failure) {
    return "line " + std::to_string(failure.line) + ", position " +
           std::to_string(failure.position) + ": " + failure.message;
}

std::string recordFailuresNotice(const RecordFailures& failures) {
    const std::size_t count = failures.count();
    if (count == 0) {
        return {};
    }
    // The notice quotes the first detailed failure, with singular wording when exactly one line
    // failed.
    const std::vector<RecordFailure> first = failures.detailed();
    return count == 1 ? "1 line could not be read, at " + recordFailureText(first.front())
                      : std::to_string(count) + " lines could not be read; first at " +
                            recordFailureText(first.front());
}

std::string moreRecordFailuresNotice(std::size_t count) {
    // The wording changes for a count of exactly one, so 1 gives "1 more line could not be read".
    return std::to_string(count) + (count == 1 ? " more line" : " more lines") +
           " could not be read";
}

template WalkEnd walkEndOf(const TJsonReader& reader);
template WalkEnd walkEndOf(const TUtf8JsonReader& reader);

}  // namespace tarvo
