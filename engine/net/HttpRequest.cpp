/*
 * Maps request types to the method names used on the wire and makes pooled requests; values
 * outside the enum also give "UNKNOWN".
 */
#include "engine/net/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() { return createAutoreleased<HttpRequest>(); }

const char* HttpRequest::typeName(Type type) {
    switch (type) {
        case Type::GET: return "GET";
        case Type::POST: return "POST";
        case Type::PUT: return "PUT";
        case Type::DELETE: return "DELETE";
        case Type::UNKNOWN: break;
    }
    return "UNKNOWN";
}

}  // namespace engine
