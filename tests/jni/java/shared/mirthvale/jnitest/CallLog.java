// What the Java stand-ins were asked to do, in order, as "method(arg|arg)".
package mirthvale.jnitest;

import java.util.ArrayList;
import java.util.List;

public final class CallLog {
    private static final List<String> calls = new ArrayList<>();

    private CallLog() {}

    public static synchronized void record(String method, String... args) {
        calls.add(method + "(" + String.join("|", args) + ")");
    }

    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
