-- SPDX-FileCopyrightText: 2026 Velmora developers
-- SPDX-License-Identifier: MIT

-- wrk script: every request creates one small expense with its own request id.
local threads = 0
local counter = 0

function setup(thread)
    threads = threads + 1
    thread:set("tid", threads)
end

function init(args)
    wrk.method = "POST"
    wrk.headers["Content-Type"] = "application/json"
    wrk.headers["Origin"] = os.getenv("BENCH_ORIGIN")
    wrk.headers["Authorization"] = "Bearer " .. os.getenv("BENCH_TOKEN")
end

function request()
    counter = counter + 1
    local body = string.format(
        '{"day":"%s","kind":"expense","title":"চা-নাশতা","notes":"","amount":"120.50","request_id":"bench-%d-%d"}',
        os.getenv("BENCH_DAY"), tid, counter)
    return wrk.format(nil, nil, nil, body)
end
