// qvframework/heartbeat.h - the framework's HTTP client and the heartbeat
//
// QVHttpClient sends key=value form POSTs through the engine's HTTP client
// (hx::HttpClient: the transfer runs on its worker thread, TLS peer and host
// checks always on; the completion comes back on the main thread through the
// main queue). Field names and values are GBK texts; on the wire they are
// UTF-8, percent-encoded, joined by "&" in ascending byte order of the names.
// The answer body is read as key=value lines (UTF-8, an optional byte-order
// mark, lines split at LF; a line without "=" is a name with an empty value;
// the first of two equal names wins).
//
// The heartbeat (tag "HEART_BEAT") reports seventeen facts about the device
// and the application; its answer sets the ad settings and the promotions of
// qvframework/ad_policy.h, or orders the application to end 5-10 s later.
// The server address is a run-time setting ("heartbeat_url" in the settings
// file of the config directory, platform/settings.h): without one nothing is
// ever sent (logged once). Only http:// and https:// addresses are used; the
// engine's client refuses anything else.
//
// Dependencies: engine (http_client, scheduler, director, user_default), qvcore
// (text, encoding, log), platform (settings), the bridge's platform getters,
// ad_policy (where the answer goes). Main thread only.
//
//   qv_httpSendHeartBeat();              // returns at once; the answer applies later
#pragma once

#include <functional>  // Required for: std::function (the completion callback)
#include <map>         // Required for: std::map (field maps, ordered by name bytes)
#include <string>      // Required for: std::string

#include "engine/ref.h"  // Required for: hx::Ref (QVHttpClient is reference-counted)

// Field name -> value, both GBK. std::map orders the names by their bytes
// (std::string compares as unsigned char), the order of the request body.
using QVHttpFields = std::map<std::string, std::string>;

// tag, scrambled address, succeeded, HTTP status (0 without an answer),
// seconds from sending to completion, the request's fields, the answer's fields.
using QVHttpCallback = std::function<void(const std::string& tag, const std::string& scrambledAddress, bool succeeded, int status,
                                          float seconds, const QVHttpFields& request, const QVHttpFields& answer)>;

// [SECTION] The HTTP client (one per process, created on first use)
class QVHttpClient : public hx::Ref {
public:
    static QVHttpClient* getInstance();  // the process-wide client; its creation sets 30 s connect, 60 s read
    void doPost(const std::string& tag, const std::string& scrambledAddress, const QVHttpFields& fields,
                QVHttpCallback callback);  // unscrambles the address (first scrambled Base64 variant) and POSTs; never waits; a failure (bad address included) still calls back, on the main thread
    void setTimeoutForConnect(int seconds);  // connecting; <= 0 keeps the engine's default
    void setTimeoutForRead(int seconds);     // waiting for the answer after connecting; <= 0 keeps the engine's default
    int getTimeoutForConnect() const { return connectSeconds_; }  // seconds
    int getTimeoutForRead() const { return readSeconds_; }        // seconds

private:
    QVHttpClient();
    int connectSeconds_ = 0;
    int readSeconds_ = 0;
};

// [SECTION] Wire forms (also used by the tests and the test server)
std::string qv_httpBuildBody(const QVHttpFields& fields);  // "name=value&..." ascending by name; GBK -> UTF-8, percent-encoded (qv_gbkToUrl)
QVHttpFields qv_httpParseAnswer(const std::string& body);  // key=value lines as described above; UTF-8 -> GBK; empty lines give nothing

// [SECTION] The heartbeat
QVHttpFields qv_httpHeartBeatFields();  // the seventeen request fields, from the platform getters (GBK values)
void qv_httpSendHeartBeat();  // builds and sends the heartbeat; does not wait; no address set -> nothing sent (logged once per process)
void qv_httpHeartBeatAnswer(bool succeeded, const QVHttpFields& answer);  // the answer handler (what a completed heartbeat runs): stop key, ad settings, promotions, storing
int qv_httpHeartBeatCount();  // how many times qv_httpSendHeartBeat was called since the start, sent or not (for checks)

// [SECTION] The server address and the stop key
std::string qv_httpHeartBeatAddress();  // the plain address in use: platform_settings().heartbeatUrl (tests set it with platform_settingsOverride); "" = none
std::string qv_httpStopKey();         // "halt" through qv_base64EncodeString three times
std::string qv_httpStopFalseValue();  // "false" through qv_base64EncodeString three times: the value that does not stop
