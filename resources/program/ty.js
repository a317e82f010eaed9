// The question page's own script. The page runs no other: its policy refuses inline scripts and event
// handlers, so the buttons the program writes (onclick="xsda(this,'ansnote7')", "scbt(this);
// window.location.href('http://scbt7')", "window.location.href('http://ctfk7')") get their actions here,
// read from that text, which must have one of the program's own forms.

// Shows or hides the answer block of one question and names the button's next action.
function xsda(button, answerBlockId) {
    var block = document.getElementById(answerBlockId);
    if (!block) {
        return;
    }
    // The inline style decides when it is set (the program writes display:none); asking for the
    // computed style only otherwise keeps show-all on a long page from laying it out once per answer.
    var display = block.style.display || window.getComputedStyle(block).display;
    if (display === "none") {
        block.style.display = "block";
        button.value = "隐藏答案";
    } else {
        block.style.display = "none";
        button.value = "显示答案";
    }
    // The candidate's note goes with the answer when the candidate chose so, and only when there is one.
    var note = document.getElementById(answerBlockId.replace(/^ansnote/, "qvnote"));
    if (note && note.classList.contains("qvNoteFollows") && note.textContent !== "") {
        note.style.display = block.style.display;
    }
}

// The program marks the favourite itself (the navigation after this call); the button only shows
// what the next click will do. Must return normally, or that navigation does not happen.
function scbt(button) {
    if (button) {
        button.value = button.value === "取消收藏" ? "收藏本题" : "取消收藏";
    }
    return true;
}

// An option is an input followed by loose text up to the next <br>: a click on that text counts as a
// click on the input. The empty rest of the line is no target.
function pointOnText(textNode, x, y) {
    var whole = document.createRange();
    whole.selectNodeContents(textNode);
    var boxes = whole.getClientRects();
    for (var i = 0; i < boxes.length; ++i) {
        var box = boxes[i];
        if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) {
            return true;
        }
    }
    return false;
}

// The questions' loose markup lies in the body, or in the parts of a long page.
function isFlow(node) {
    return node === document.body || (node.nodeName === "DIV" && node.classList.contains("qvPart"));
}

document.addEventListener("click", function (event) {
    // Cheap checks first: the show-all command clicks hundreds of buttons, and asking for the
    // selection or a caret position lays the page out.
    var node = event.target;
    if (!node || node.nodeName === "INPUT" || node.nodeName === "SELECT" || node.nodeName === "OPTION") {
        return;
    }
    var selection = window.getSelection();
    if (selection && !selection.isCollapsed) {
        return;
    }
    if (isFlow(node)) {
        // Loose text is no element: find the text under the pointer, if the pointer is on text at all
        // (the caret goes to the nearest text, also from the empty space beside it).
        var range = document.caretRangeFromPoint ? document.caretRangeFromPoint(event.clientX, event.clientY)
                                                 : null;
        node = range ? range.startContainer : null;
        if (!node || node.nodeType !== Node.TEXT_NODE || !pointOnText(node, event.clientX, event.clientY)) {
            return;
        }
    }
    while (node && node.parentNode && !isFlow(node.parentNode)) {
        node = node.parentNode;
    }
    if (!node || !node.parentNode || node.nodeName === "SPAN" || node.nodeName === "DIV") {
        return;
    }
    for (var sibling = node.previousSibling; sibling; sibling = sibling.previousSibling) {
        if (sibling.nodeName === "BR" || sibling.nodeName === "HR" || sibling.nodeName === "DIV") {
            return;
        }
        if (sibling.nodeName === "INPUT" && (sibling.type === "radio" || sibling.type === "checkbox")) {
            sibling.click();
            return;
        }
    }
});

// One action of a button's onclick text: the answer toggle, the favourite caption, or a page command
// address (http://NAME, the program handles it).
var buttonAction = /^\s*(?:xsda\(this,\s*'([A-Za-z0-9_]+)'\)|(scbt)\(this\)|(?:window\.)?location\.(?:href|assign)\(\s*'(http:\/\/[A-Za-z0-9]+\/?)'\s*\)|(?:window\.)?location\.href\s*=\s*'(http:\/\/[A-Za-z0-9]+\/?)')\s*(?:;|$)/;

// The actions of an onclick text, in order; none when any part of it is not of the program's forms.
function buttonActions(text) {
    var actions = [];
    var rest = text;
    while (rest.replace(/\s+/g, "") !== "") {
        var match = buttonAction.exec(rest);
        if (!match) {
            return [];
        }
        actions.push(match);
        rest = rest.substring(match[0].length);
    }
    return actions;
}

document.addEventListener("click", function (event) {
    var button = event.target;
    if (!button || button.nodeName !== "INPUT" || !button.hasAttribute("onclick")) {
        return;
    }
    var actions = buttonActions(button.getAttribute("onclick"));
    for (var i = 0; i < actions.length; ++i) {
        var action = actions[i];
        if (action[1]) {
            xsda(button, action[1]);
        } else if (action[2]) {
            scbt(button);
        } else {
            window.location.assign(action[3] || action[4]);
        }
    }
});
