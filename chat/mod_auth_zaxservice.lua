-- Chat logins checked by the game's online service: every account of the
-- service is a chat account with the same password, from its registration
-- on and through every password change, and the chat server keeps no
-- passwords of its own. The service answers a POST to its "/chat-auth" path
-- (only from the address its --chat-auth-from names) with "ok" or "no".
--
-- Options: zaxservice_auth_url (default "http://127.0.0.1:8080/chat-auth"),
-- zaxservice_auth_timeout (seconds a check may take, default 10).
local new_sasl = require "util.sasl".new;
local http = require "net.http";
local async = require "util.async";
local promise = require "util.promise";
local timer = require "util.timer";

local auth_url = module:get_option_string("zaxservice_auth_url", "http://127.0.0.1:8080/chat-auth");
local timeout = module:get_option_number("zaxservice_auth_timeout", 10);

-- The service's names: 1 to 15 letters, digits and '_' (lower-cased here).
local function acceptable_name(username)
	return type(username) == "string" and #username >= 1 and #username <= 24 and username:match("^[%w_]+$") ~= nil;
end

local function hex(text)
	return (text:gsub(".", function (c) return string.format("%02x", c:byte()); end));
end

-- Asks the service; true only for its "ok" within the time allowed. Outside
-- a session's own thread (prosodyctl) nothing can wait, and nothing passes.
local function service_says_ok(username, password, address)
	if not async.ready() or not acceptable_name(username) or type(password) ~= "string"
		or #password == 0 or #password > 63 then
		return false;
	end
	local body = "u=" .. hex(username) .. "&p=" .. hex(password) .. "&a=" .. (address or "0.0.0.0");
	local asked = http.request(auth_url, {
		method = "POST";
		body = body;
		headers = { ["Content-Type"] = "application/x-www-form-urlencoded" };
	});
	local late = promise.new(function (_, reject)
		timer.add_task(timeout, function () reject("timed out"); end);
	end);
	local response, err = async.wait_for(promise.race({ asked, late }));
	if not response then
		module:log("warn", "The service did not check a chat login: %s", tostring(err));
		return false;
	end
	return response.code == 200 and response.body == "ok";
end

local provider = {};

function provider.test_password(username, password)
	return service_says_ok(username, password, nil);
end

function provider.get_password()
	return nil, "Passwords are kept by the online service";
end

function provider.set_password()
	return nil, "Passwords are changed through the online service";
end

-- Every name the service can hold may have an account; the service alone
-- knows which do, and a login asks it.
function provider.user_exists(username)
	return acceptable_name(username);
end

function provider.create_user()
	return nil, "Accounts are made through the online service";
end

function provider.delete_user()
	return nil, "Accounts are removed through the online service";
end

function provider.users()
	return function () return nil; end;
end

function provider.get_sasl_handler(session)
	-- IPv4 or IPv6 text, as the service counts addresses; any other is "0.0.0.0".
	local address = session and session.ip;
	if type(address) ~= "string" or #address > 45 or not address:match("^[%x:.]+$") then
		address = "0.0.0.0";
	end
	return new_sasl(module.host, {
		plain_test = function (_, username, password)
			return service_says_ok(username, password, address), true;
		end;
	});
end

module:provides("auth", provider);
