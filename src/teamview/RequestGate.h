#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The first look at a request, before any of it reaches the web server: its head alone is read
// from what the browser sent, and a request that breaks a rule is answered here, with a status
// and a fixed text that repeats nothing of the request.
//
// The rules, in the order they are checked: the head ends within MaxHeadBytes (else 431); it
// has no NUL and well-formed lines (else 400); the method is GET (else 405); it carries no body
// (else 413) and nothing follows it (else 400); without a token, its Host and Origin (when
// given) name the loopback address (127.0.0.1, [::1] or localhost), so no other site's page
// reads the board through the coach's browser (else 403); with a token, its query holds
// t=TOKEN (else 403, whatever the path); the path is one the team view serves, as sent, without
// decoding (else 404); "/feed" is a WebSocket's upgrade and nothing else is (else 400).
struct GateVerdict {
    enum class Route { None, Page, Overlay, State, Feed, Icon };

    // 0 while the head is incomplete, 200 when the request may go on, else the status to
    // answer with.
    int status = 0;
    Route route = Route::None;
};

inline constexpr qsizetype MaxHeadBytes = qsizetype(8) * 1024;

GateVerdict checkRequest(QByteArrayView received, const QString& token);

// Whether two texts are equal, in a time that depends on their lengths alone, not on where
// they differ: a guess at the token learns nothing from how long its refusal took.
bool sameInConstantTime(QByteArrayView a, QByteArrayView b);

// The whole answer for a refused request: status line, fixed headers, the status's own words.
QByteArray refusal(int status);
