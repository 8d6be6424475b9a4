// The framework's HTTP client, the heartbeat and its answer (qvframework/heartbeat.h).
//
// Threads: doPost hands the request to the engine's client, whose worker runs
// the transfer; the completion lambda below runs on the main thread (posted
// through hx::MainQueue), so the answer handler touches the ad settings and
// the scheduler without locks.
#include "qvframework/heartbeat.h"

#include <cerrno>   // Required for: errno (range of the answer's numbers)
#include <climits>  // Required for: INT_MIN, INT_MAX
#include <cstdlib>  // Required for: std::strtol
#include <utility>  // Required for: std::move

#include "board/qv_rand.h"          // Required for: qv_randFloat (the delay before the application ends)
#include "engine/director.h"        // Required for: hx::Director (end, the scheduler)
#include "engine/http_client.h"     // Required for: hx::HttpClient (the transfer)
#include "platform/settings.h"      // Required for: platform_settings (the server address), platform_settingsIsHttpUrl
#include "qvcore/encoding.h"        // Required for: qv_gbkToUrl, qv_base64EncodeString, qv_base64DecodeString
#include "qvcore/log.h"             // Required for: __QVLOG2, qv_timeNowSec
#include "qvcore/text.h"            // Required for: qv_wcharToGbk, qv_utf8ToGbk
#include "qvframework/ad_policy.h"  // Required for: QV_AD_INFO, qv_adPromotions (what the answer sets)
#include "qvframework/bridge.h"     // Required for: the qv_platform_get_* facts

namespace {

constexpr const char* kHeartBeatTag = "HEART_BEAT";
constexpr const char* kHaltKey = "__halt_s__";  // the scheduler key of the delayed end
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

int g_askedCount = 0;            // calls of qv_httpSendHeartBeat
bool g_noAddressLogged = false;  // the "no address" line was written since the last address was seen

std::string fieldText(const QVHttpFields& fields, const std::string& name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// A number of the answer the way C's atoi reads it (leading blanks, a sign,
// digits, anything after ignored; 0 when there is none), clamped to int.
int fieldInt(const QVHttpFields& fields, const std::string& name) {
    const std::string text = fieldText(fields, name);
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX || (errno == ERANGE && value > 0)) return INT_MAX;
    if (value < INT_MIN || (errno == ERANGE && value < 0)) return INT_MIN;
    return static_cast<int>(value);
}

std::string gbkFact(const std::wstring& wide) { return qv_wcharToGbk(wide); }

// The stop order: the application ends d seconds from now, 5 <= d <= 10.
void scheduleHalt() {
    const float delay = 5.0f + qv_randFloat(0.0f, 5.0f);
    hx::Director::instance().getScheduler()->schedule([](float) { hx::Director::instance().end(); },
                                                      QVHttpClient::getInstance(), delay, 0, 0, false, kHaltKey);
    __QVLOG2("heartbeat: the server ends the application in %.1f s\n", delay);
}

// Promotions i = 0 .. n-1 of the answer; incomplete ones (or ones whose
// address is not http/https) are skipped. An answer cannot hold more
// promotions than it has fields, which bounds the walk for a huge n.
void readPromotions(const QVHttpFields& answer, int count) {
    std::vector<QVManagerInfo>& list = qv_adPromotions();
    list.clear();
    for (int i = 0; i < count && static_cast<size_t>(i) < answer.size(); ++i) {
        const std::string prefix = qv_format("promote_%d", i);
        QVManagerInfo info;
        info.appid = fieldText(answer, prefix + "_appid");
        info.yesbtn = fieldText(answer, prefix + "_yesbtn");
        info.nobtn = fieldText(answer, prefix + "_nobtn");
        info.title = fieldText(answer, prefix + "_title");
        info.text = fieldText(answer, prefix + "_text");
        info.url = fieldText(answer, prefix + "_url");
        const bool complete = !info.appid.empty() && !info.yesbtn.empty() && !info.nobtn.empty() &&
                              !info.title.empty() && !info.text.empty() && !info.url.empty();
        if (!complete) continue;
        if (!platform_settingsIsHttpUrl(info.url)) {  // the same rule the bridge opens addresses by
            __QVLOG2("heartbeat: promotion %d skipped: its address is not an http or https URL\n", i);
            continue;
        }
        list.push_back(std::move(info));
    }
}

}  // namespace

// [SECTION] QVHttpClient

QVHttpClient* QVHttpClient::getInstance() {
    static QVHttpClient* instance = new QVHttpClient();  // lives for the whole process
    return instance;
}

QVHttpClient::QVHttpClient() {
    setTimeoutForConnect(30);
    setTimeoutForRead(60);
}

void QVHttpClient::setTimeoutForConnect(int seconds) { connectSeconds_ = seconds; }

void QVHttpClient::setTimeoutForRead(int seconds) { readSeconds_ = seconds; }

void QVHttpClient::doPost(const std::string& tag, const std::string& scrambledAddress, const QVHttpFields& fields,
                          QVHttpCallback callback) {
    hx::HttpRequest request;
    request.url = qv_base64DecodeString(scrambledAddress);
    request.method = hx::HttpMethod::Post;
    request.body = qv_httpBuildBody(fields);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.connectTimeoutSeconds = connectSeconds_;
    // The engine bounds the whole transfer: connecting plus reading.
    request.timeoutSeconds = connectSeconds_ > 0 && readSeconds_ > 0 ? connectSeconds_ + readSeconds_ : 0;
    request.tag = tag;
    const double sentAt = qv_timeNowSec();
    hx::HttpClient::instance().send(std::move(request), [tag, scrambledAddress, fields, sentAt,
                                                         callback = std::move(callback)](const hx::HttpResponse& r) {
        QVHttpFields answer;
        if (r.succeeded) answer = qv_httpParseAnswer(r.body);
        else answer["error"] = r.errorText;
        const float seconds = static_cast<float>(qv_timeNowSec() - sentAt);
        if (callback)
            callback(tag, scrambledAddress, r.succeeded, static_cast<int>(r.responseCode), seconds, fields, answer);
    });
}

// [SECTION] Wire forms

std::string qv_httpBuildBody(const QVHttpFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += qv_gbkToUrl(name) + "=" + qv_gbkToUrl(value);
    }
    return body;
}

QVHttpFields qv_httpParseAnswer(const std::string& body) {
    QVHttpFields fields;
    size_t at = body.compare(0, 3, kUtf8Bom) == 0 ? 3 : 0;
    while (at < body.size()) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        const std::string line = body.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        const std::string name = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        fields.emplace(qv_utf8ToGbk(name), qv_utf8ToGbk(value));  // an existing name keeps its first value
    }
    return fields;
}

// [SECTION] The heartbeat

QVHttpFields qv_httpHeartBeatFields() {
    return {
        {"app_id", gbkFact(qv_platform_get_app_id())},
        {"device_id", gbkFact(qv_platform_get_device_id())},
        {"device_manufacturer", gbkFact(qv_platform_get_device_manufacturer())},
        {"device_model", gbkFact(qv_platform_get_device_model())},
        {"exe_file", gbkFact(qv_platform_get_exe_file())},
        {"app_title", gbkFact(qv_platform_get_app_title())},
        {"app_version", gbkFact(qv_platform_get_app_version())},
        {"os_type", gbkFact(qv_platform_get_os_type())},
        {"os_version", gbkFact(qv_platform_get_os_version())},
        {"os_lang", gbkFact(qv_platform_get_lang())},
        {"os_country", gbkFact(qv_platform_get_country())},
        {"os_timezone", gbkFact(qv_platform_get_timezone_minute())},
        {"os_localedate", gbkFact(qv_platform_get_localedate())},
        {"os_localetime", gbkFact(qv_platform_get_localetime())},
        {"os_localeweekday", gbkFact(qv_platform_get_localeweekday())},
        {"qv_major", "3"},
        {"qv_minor", "406"},
    };
}

std::string qv_httpHeartBeatAddress() { return platform_settings().heartbeatUrl; }

void qv_httpSendHeartBeat() {
    ++g_askedCount;
    const std::string address = qv_httpHeartBeatAddress();
    if (address.empty()) {
        if (!g_noAddressLogged)
            __QVLOG2("heartbeat: no server address (heartbeat_url in %s): nothing is sent\n", PLATFORM_SETTINGS_FILE_NAME);
        g_noAddressLogged = true;
        return;
    }
    g_noAddressLogged = false;
    QVHttpClient::getInstance()->doPost(kHeartBeatTag, qv_base64EncodeString(address), qv_httpHeartBeatFields(),
                                        [](const std::string&, const std::string&, bool succeeded, int status, float,
                                           const QVHttpFields&, const QVHttpFields& answer) {
                                            if (!succeeded)
                                                __QVLOG2("heartbeat: no answer (status %d, %s): the ad settings stay as they were\n", status,
                   fieldText(answer, "error").c_str());
                                            qv_httpHeartBeatAnswer(succeeded, answer);
                                        });
}

int qv_httpHeartBeatCount() { return g_askedCount; }

void qv_httpHeartBeatAnswer(bool succeeded, const QVHttpFields& answer) {
    if (!succeeded) return;
    const auto stop = answer.find(qv_httpStopKey());
    if (stop != answer.end() && stop->second != qv_httpStopFalseValue()) {
        scheduleHalt();
        return;
    }
    __QVLOG2("\nReceived http %d\n", static_cast<int>(answer.size()));
    QV_AD_INFO* info = QV_AD_INFO::getInstance();
    info->setDefaults();
    if (fieldText(answer, "server_ad") != "true") {
        info->serverAd = false;
        qv_adPromotions().clear();
        return;
    }
    info->secBetweenAd = fieldInt(answer, "sec_between_ad");
    info->chartboostPercent = fieldInt(answer, "v2_chartboost_percent");
    info->chartboostEnable = fieldInt(answer, "v2_chartboost_enable");
    info->admobPercent = fieldInt(answer, "v2_admob_percent");
    info->admobEnable = fieldInt(answer, "v2_admob_enable");
    info->bootHappyTime = fieldInt(answer, "boothappytime");
    info->keepSaneValues();
    const int count = fieldInt(answer, "promote_infos_size");
    if (count == 0) {
        qv_adPromotions().clear();
        return;
    }
    readPromotions(answer, count);
    info->store();
}

// [SECTION] The stop key

namespace {
std::string encodeThreeTimes(const std::string& text) {
    return qv_base64EncodeString(qv_base64EncodeString(qv_base64EncodeString(text)));
}
}  // namespace

std::string qv_httpStopKey() { return encodeThreeTimes("halt"); }

std::string qv_httpStopFalseValue() { return encodeThreeTimes("false"); }
